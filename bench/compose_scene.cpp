// One novel frame at 800 x 600, drawn as the engine draws it (through the
// D3DX sprite object of the software device) and, in the same run, the same
// layers composited by pixman with OVER. The "ratio" counter is device time
// over pixman time.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/d3d9/d3d9_test_controls.h"
#include "host/d3d9/d3dx9.h"

namespace {

constexpr int screenWidth = 800;
constexpr int screenHeight = 600;

// Straight-alpha A8R8G8B8 picture.
struct Picture {
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

struct Layer {
    const Picture* picture;
    int x;
    int y;
    uint8_t alpha; // the draw's opacity
};

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

Picture background()
{
    Picture p{screenWidth, screenHeight, std::vector<uint32_t>((size_t)screenWidth * screenHeight)};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[(size_t)y * p.width + x] = argb(255, x * 255 / p.width, y * 255 / p.height, (x ^ y) & 255);
    return p;
}

// A figure: an opaque rounded body with soft edges, transparent around it.
Picture character(uint32_t tint)
{
    Picture p{300, 550, std::vector<uint32_t>(300 * 550)};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            double dx = (x - 150) / 120.0, dy = (y - 300) / 250.0;
            double head = std::hypot((x - 150) / 60.0, (y - 90) / 70.0);
            double d = std::fmin(std::hypot(dx, dy), head);
            double a = std::fmin(1.0, std::fmax(0.0, (1.0 - d) * 40));
            uint32_t shade = (uint32_t)(x + y) & 63;
            p.pixels[(size_t)y * p.width + x] = argb((uint32_t)(a * 255), ((tint >> 16) & 255) - shade / 2,
                ((tint >> 8) & 255) - shade / 2, (tint & 255) - shade / 2);
        }
    return p;
}

// A panel: opaque inside, with a two-pixel soft border.
Picture panel(int w, int h, uint32_t colour)
{
    Picture p{w, h, std::vector<uint32_t>((size_t)w * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            uint32_t a = edge >= 2 ? 255 : edge == 1 ? 170 : 85;
            p.pixels[(size_t)y * w + x] = (colour & 0x00FFFFFF) | a << 24;
        }
    return p;
}

struct Scene {
    Picture back = background();
    Picture people[3] = {character(0xF0C8A0), character(0xA0C8F0), character(0xC8F0A0)};
    Picture window = panel(780, 160, 0x203050);
    Picture button = panel(120, 40, 0x8090C0);
    std::vector<Layer> layers;

    Scene()
    {
        layers.push_back({&back, 0, 0, 255});
        const int xs[3] = {40, 250, 460};
        for (int i = 0; i < 3; ++i)
            layers.push_back({&people[i], xs[i], 40, 255});
        layers.push_back({&window, 10, 430, 204});
        for (int i = 0; i < 10; ++i)
            layers.push_back({&button, 10 + (i % 5) * 130, i < 5 ? 10 : 60, 255});
    }
};

UINT powerOfTwo(int v)
{
    UINT p = 1;
    while ((int)p < v)
        p <<= 1;
    return p;
}

// The device side: textures of power-of-two size as the engine makes them.
struct DeviceSide {
    IDirect3D9* direct3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* sprite = nullptr;
    std::vector<IDirect3DTexture9*> textures;

    explicit DeviceSide(const Scene& scene)
    {
        direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = screenWidth;
        p.BackBufferHeight = screenHeight;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        // Every call drawn when made: the device would otherwise keep the
        // frame for a Present that never comes, or skip it as unchanged.
        d3dTestSetImmediate(true);
        direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &p, &device);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        D3DXCreateSprite(device, &sprite);
        for (const Layer& layer : scene.layers) {
            const Picture& pic = *layer.picture;
            IDirect3DTexture9* t = nullptr;
            device->CreateTexture(powerOfTwo(pic.width), powerOfTwo(pic.height), 1, 0, D3DFMT_A8R8G8B8,
                D3DPOOL_MANAGED, &t, nullptr);
            D3DLOCKED_RECT locked;
            t->LockRect(0, &locked, nullptr, 0);
            for (int y = 0; y < pic.height; ++y)
                for (int x = 0; x < pic.width; ++x)
                    ((uint32_t*)locked.pBits)[(size_t)y * (locked.Pitch / 4) + x] = pic.pixels[(size_t)y * pic.width + x];
            t->UnlockRect(0);
            textures.push_back(t);
        }
    }

    ~DeviceSide()
    {
        for (IDirect3DTexture9* t : textures)
            t->Release();
        sprite->Release();
        device->Release();
        direct3d->Release();
    }

    void compose(const Scene& scene)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0);
        device->BeginScene();
        for (size_t i = 0; i < scene.layers.size(); ++i) {
            const Layer& layer = scene.layers[i];
            float w = (float)layer.picture->width, h = (float)layer.picture->height;
            RECT source{0, 0, layer.picture->width, layer.picture->height};
            D3DXMATRIX m, place;
            D3DXMatrixTranslation(&m, -w / 2, -h / 2, 1);
            D3DXMatrixTranslation(&place, layer.x + w / 2, layer.y + h / 2, 0);
            D3DXMatrixMultiply(&m, &m, &place);
            D3DCOLOR colour = layer.alpha == 255 ? 0xFFFFFFFF : ((DWORD)layer.alpha << 24 | 0xFFFFFF);
            sprite->DrawTransform(textures[i], &source, &m, colour);
        }
        device->EndScene();
    }
};

// The reference: premultiplied copies of the same pictures, OVER a screen.
struct PixmanSide {
    std::vector<std::vector<uint32_t>> premultiplied;
    std::vector<pixman_image_t*> images;
    std::vector<uint32_t> screen = std::vector<uint32_t>((size_t)screenWidth * screenHeight);
    pixman_image_t* target;

    explicit PixmanSide(const Scene& scene)
    {
        target = pixman_image_create_bits(PIXMAN_x8r8g8b8, screenWidth, screenHeight, screen.data(), screenWidth * 4);
        for (const Layer& layer : scene.layers) {
            const Picture& pic = *layer.picture;
            std::vector<uint32_t> pm(pic.pixels.size());
            for (size_t i = 0; i < pm.size(); ++i) {
                uint32_t p = pic.pixels[i], a = p >> 24;
                auto ch = [&](int shift) { return (((p >> shift) & 255) * a + 127) / 255 << shift; };
                pm[i] = a << 24 | ch(16) | ch(8) | ch(0);
            }
            premultiplied.push_back(std::move(pm));
            images.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, pic.width, pic.height,
                premultiplied.back().data(), pic.width * 4));
        }
    }

    ~PixmanSide()
    {
        for (pixman_image_t* image : images)
            pixman_image_unref(image);
        pixman_image_unref(target);
    }

    void compose(const Scene& scene)
    {
        pixman_color_t black{0, 0, 0, 0xFFFF};
        pixman_box32_t all{0, 0, screenWidth, screenHeight};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &black, 1, &all);
        for (size_t i = 0; i < scene.layers.size(); ++i) {
            const Layer& layer = scene.layers[i];
            pixman_image_t* mask = nullptr;
            if (layer.alpha != 255) {
                pixman_color_t opacity{0, 0, 0, (uint16_t)(layer.alpha * 257)};
                mask = pixman_image_create_solid_fill(&opacity);
            }
            pixman_image_composite32(PIXMAN_OP_OVER, images[i], mask, target, 0, 0, 0, 0, layer.x, layer.y,
                layer.picture->width, layer.picture->height);
            if (mask)
                pixman_image_unref(mask);
        }
    }
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_ComposeScene(benchmark::State& state)
{
    Scene scene;
    DeviceSide device(scene);
    PixmanSide pixman(scene);
    double deviceTime = 0, pixmanTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        device.compose(scene);
        auto middle = std::chrono::steady_clock::now();
        pixman.compose(scene);
        auto end = std::chrono::steady_clock::now();
        deviceTime += seconds(middle - start);
        pixmanTime += seconds(end - middle);
        state.SetIterationTime(seconds(middle - start));
    }
    double n = (double)state.iterations();
    state.counters["device_ms"] = deviceTime / n * 1000;
    state.counters["pixman_ms"] = pixmanTime / n * 1000;
    state.counters["ratio"] = pixmanTime > 0 ? deviceTime / pixmanTime : 0;
}

// Each side alone, with the caches to itself.
void BM_DeviceOnly(benchmark::State& state)
{
    Scene scene;
    DeviceSide device(scene);
    for (auto _ : state)
        device.compose(scene);
}

void BM_PixmanOnly(benchmark::State& state)
{
    Scene scene;
    PixmanSide pixman(scene);
    for (auto _ : state)
        pixman.compose(scene);
}

BENCHMARK(BM_ComposeScene)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DeviceOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
