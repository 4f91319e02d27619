// One novel frame, drawn as the engine draws it (through the D3DX sprite
// object of the software device) and, in the same run, the same layers
// composited by pixman with OVER: the reference scene (background, three
// large characters, a window panel at opacity 204, ten buttons) and frames of
// many small alpha sprites, at 800 x 600 and 1920 x 1080. The "ratio" counter
// is device time over pixman time; both sides' pixels must agree within 2 a
// channel, or the bench stops with an error.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/d3d9/d3d9_test_controls.h"
#include "host/d3d9/d3dx9.h"

namespace {

// Straight-alpha A8R8G8B8 picture.
struct Picture {
    int width;
    int height;
    // Rows follow each other from the top without padding, so pixel (x, y) is at y * width + x;
    // both sides' upload loops rely on this.
    std::vector<uint32_t> pixels;
};

// The picture is borrowed from Scene::pictures, and x and y place its top left corner in screen
// pixels.
struct Layer {
    const Picture* picture;
    int x;
    int y;
    uint8_t alpha; // the draw's opacity
};

// Nothing is masked here: a channel above 255 would spill into the one above it, so callers must
// pass 0 to 255.
uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

Picture background(int width, int height)
{
    Picture p{width, height, std::vector<uint32_t>((size_t)width * height)};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[(size_t)y * p.width + x] = argb(255, x * 255 / p.width, y * 255 / p.height, (x ^ y) & 255);
    return p;
}

// A figure: an opaque rounded body with soft edges, transparent around it.
Picture character(int height, uint32_t tint)
{
    // The proportions are designed at 300 x 550 and scaled by k: an 800 x 600 screen asks for
    // height 550, so k is 1, and 1080 lines ask for 990, giving 540 x 990.
    const int width = height * 6 / 11;
    const double k = height / 550.0;
    Picture p{width, height, std::vector<uint32_t>((size_t)width * height)};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Distances are normalised so that 1 is the edge of an ellipse; the body has half axes
            // of 120 and 250 around y = 300, in units of k.
            double dx = (x - width / 2.0) / (120.0 * k), dy = (y - 300.0 * k) / (250.0 * k);
            double head = std::hypot((x - width / 2.0) / (60.0 * k), (y - 90.0 * k) / (70.0 * k));
            // Taking the smaller distance unites head and body: a pixel inside either one counts
            // as inside.
            double d = std::fmin(std::hypot(dx, dy), head);
            // Alpha rises from 0 at d = 1 to full at d = 0.975, an edge about three pixels wide at
            // the body's sides when k is 1.
            double a = std::fmin(1.0, std::fmax(0.0, (1.0 - d) * 40));
            // The shade takes up to 31 from each channel, so tint channels must be at least 31; a
            // smaller one would wrap below zero and corrupt its neighbours in argb.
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
            // Distance to the nearest side, 0 on the outermost pixel; the two outer rings get
            // alpha 85 and 170.
            int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            uint32_t a = edge >= 2 ? 255 : edge == 1 ? 170 : 85;
            p.pixels[(size_t)y * w + x] = (colour & 0x00FFFFFF) | a << 24;
        }
    return p;
}

// A small effect picture: a disc, opaque in its middle, fading to nothing
// over its outer half, the corners transparent, with a checked pattern.
// Channels are 0 or 255 only, so that premultiplying loses nothing and the
// two sides round alike even where many sprites overlap.
Picture spark(int size, uint32_t tint)
{
    Picture p{size, size, std::vector<uint32_t>((size_t)size * size)};
    const double radius = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre and divided by the radius, so r is 1 on the circle
            // that touches the picture's sides.
            double r = std::hypot(x + 0.5 - radius, y + 0.5 - radius) / radius;
            // Full up to r = 0.5, then falling to 0 at r = 1; r = 0.75 gives 0.5, which rounds to
            // alpha 128.
            double a = std::fmin(1.0, std::fmax(0.0, (1.0 - r) * 2));
            uint32_t check = ((x / 10 + y / 10) & 1) ? 0x0000FF00u : 0;
            // The alpha is ORed in, so the tint's top byte must be zero. Squares of ten pixels
            // alternate between the tint and the tint with its green inverted.
            p.pixels[(size_t)y * size + x] = argb((uint32_t)(a * 255 + 0.5), 0, 0, 0) | (tint ^ check);
        }
    return p;
}

// Must not exceed either screen side, or the range passed to next() for a position would drop to
// zero or below.
constexpr int sparkSize = 160;

// The layers are in painting order, back to front. A copied Scene would still point into the
// original's pictures, so it is passed by reference.
struct Scene {
    int width;
    int height;
    std::vector<Picture> pictures;
    std::vector<Layer> layers;

    // sprites 0: the reference scene; otherwise that many small sprites.
    Scene(int screenWidth, int screenHeight, int sprites) : width(screenWidth), height(screenHeight)
    {
        // Layers point into `pictures`, which must not move once filled.
        pictures.reserve(8);
        if (sprites == 0) {
            pictures.push_back(background(width, height));
            const uint32_t tints[3] = {0xF0C8A0, 0xA0C8F0, 0xC8F0A0};
            for (uint32_t tint : tints)
                pictures.push_back(character(height * 11 / 12, tint));
            pictures.push_back(panel(width - 20, height * 4 / 15, 0x203050));
            pictures.push_back(panel(120, 40, 0x8090C0));
            layers.push_back({&pictures[0], 0, 0, 255});
            // At 800 x 600 the figures stand at x = 40, 250 and 460 and y = 40; each is 300 wide,
            // so neighbours overlap by 90 pixels.
            for (int i = 0; i < 3; ++i)
                layers.push_back({&pictures[1 + i], width / 20 + i * width * 21 / 80, height / 15, 255});
            // At 800 x 600 the panel is 780 x 160 at (10, 430). This is the one layer below full
            // opacity, so it alone exercises the diffuse alpha and the pixman mask.
            layers.push_back({&pictures[4], 10, height - 10 - pictures[4].height, 204});
            for (int i = 0; i < 10; ++i)
                layers.push_back({&pictures[5], 10 + (i % 5) * 130, i < 5 ? 10 : 60, 255});
            return;
        }
        const uint32_t tints[4] = {0xFFFF00, 0x00FFFF, 0xFF00FF, 0x0000FF};
        for (uint32_t tint : tints)
            pictures.push_back(spark(sparkSize, tint));
        // A fixed seed gives the same positions in each run, so results for the same arguments
        // stay comparable.
        uint32_t seed = 12345;
        // The low eight bits are dropped because the low bits of a generator modulo a power of two
        // repeat after short periods.
        auto next = [&seed](int range) {
            seed = seed * 1103515245u + 12345u;
            return (int)((seed >> 8) % (uint32_t)range);
        };
        // The + 1 lets a sprite touch the far edge: 800 - 160 + 1 gives x from 0 to 640. Braces
        // evaluate left to right, so x is drawn before y whatever the compiler.
        for (int i = 0; i < sprites; ++i)
            layers.push_back({&pictures[i % 4], next(width - sparkSize + 1), next(height - sparkSize + 1), 255});
    }
};

// The smallest power of two not below v: 300 gives 512, 512 stays 512, and 1 or less gives 1. v
// must not exceed 2^30, or the loop would not end.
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
    // One texture per layer, in layer order, even where layers share a picture; compose() pairs
    // them by index.
    std::vector<IDirect3DTexture9*> textures;

    explicit DeviceSide(const Scene& scene)
    {
        direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = (UINT)scene.width;
        p.BackBufferHeight = (UINT)scene.height;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        // pixels() locks the back buffer, which Direct3D 9 allows for a buffer created with this
        // flag.
        p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        // Every call drawn when made: the device would otherwise keep the
        // frame for a Present that never comes, or skip it as unchanged.
        d3dTestSetImmediate(true);
        direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &p, &device);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // Ordinary blending for straight alpha: source times alpha plus destination times one
        // minus alpha. The textures are therefore uploaded without premultiplying.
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
        // The layer's opacity arrives in the diffuse alpha and reaches the blend through this
        // product; without it the panel would be drawn opaque.
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        // Layers cover each other by drawing order alone, and compose() clears no depth.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        D3DXCreateSprite(device, &sprite);
        for (const Layer& layer : scene.layers) {
            const Picture& pic = *layer.picture;
            IDirect3DTexture9* t = nullptr;
            device->CreateTexture(powerOfTwo(pic.width), powerOfTwo(pic.height), 1, 0, D3DFMT_A8R8G8B8,
                D3DPOOL_MANAGED, &t, nullptr);
            D3DLOCKED_RECT locked;
            t->LockRect(0, &locked, nullptr, 0);
            // Pitch is in bytes and covers the texture's width, not the picture's: a 300-pixel row
            // goes into a 512-texel one. Texels outside the picture are left unwritten.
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

    // Must be given the scene the constructor saw, since textures[i] is matched to layer i.
    void compose(const Scene& scene)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0);
        device->BeginScene();
        for (size_t i = 0; i < scene.layers.size(); ++i) {
            const Layer& layer = scene.layers[i];
            float w = (float)layer.picture->width, h = (float)layer.picture->height;
            // Keeps the unwritten part of the power-of-two texture out of the draw.
            RECT source{0, 0, layer.picture->width, layer.picture->height};
            D3DXMATRIX m, place;
            // The picture's centre is moved to the origin and then to its place, which adds up to
            // a plain shift to (x, y): for the 780-wide panel, -390 + 400 = 10. There is no
            // scaling, so one texel covers one pixel.
            D3DXMatrixTranslation(&m, -w / 2, -h / 2, 1);
            D3DXMatrixTranslation(&place, layer.x + w / 2, layer.y + h / 2, 0);
            D3DXMatrixMultiply(&m, &m, &place);
            D3DCOLOR colour = layer.alpha == 255 ? 0xFFFFFFFF : ((DWORD)layer.alpha << 24 | 0xFFFFFF);
            sprite->DrawTransform(textures[i], &source, &m, colour);
        }
        device->EndScene();
    }

    // Copies the back buffer without its pitch, so an index here means the same pixel as in
    // PixmanSide::screen. It reads what compose() drew, with no Present in between.
    std::vector<uint32_t> pixels(const Scene& scene)
    {
        std::vector<uint32_t> out((size_t)scene.width * scene.height);
        IDirect3DSurface9* back = nullptr;
        D3DLOCKED_RECT locked;
        if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))
            || FAILED(back->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            fprintf(stderr, "compose_scene: the back buffer cannot be read\n");
            exit(1);
        }
        for (int y = 0; y < scene.height; ++y)
            for (int x = 0; x < scene.width; ++x)
                out[(size_t)y * scene.width + x] = ((const uint32_t*)locked.pBits)[(size_t)y * (locked.Pitch / 4) + x];
        back->UnlockRect();
        back->Release();
        return out;
    }
};

// The reference: premultiplied copies of the same pictures, OVER a screen.
struct PixmanSide {
    // The pixman images use these buffers in place, so they must outlive the images. Growth of the
    // outer vector moves the inner ones, which leaves their heap storage where it is.
    std::vector<std::vector<uint32_t>> premultiplied;
    std::vector<pixman_image_t*> images;
    // The target image draws straight into this storage, so it must not be resized.
    std::vector<uint32_t> screen;
    pixman_image_t* target;

    explicit PixmanSide(const Scene& scene) : screen((size_t)scene.width * scene.height)
    {
        target = pixman_image_create_bits(PIXMAN_x8r8g8b8, scene.width, scene.height, screen.data(), scene.width * 4);
        for (const Layer& layer : scene.layers) {
            const Picture& pic = *layer.picture;
            std::vector<uint32_t> pm(pic.pixels.size());
            for (size_t i = 0; i < pm.size(); ++i) {
                uint32_t p = pic.pixels[i], a = p >> 24;
                // Rounds to the nearest value before shifting back: channel 200 at alpha 128 gives
                // (25600 + 127) / 255 = 100. Alpha 0 clears the whole pixel, as OVER expects of
                // premultiplied input.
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
        // The destructor's body runs before the members are destroyed, so the images go before the
        // buffers they point into.
        for (pixman_image_t* image : images)
            pixman_image_unref(image);
        pixman_image_unref(target);
    }

    void compose(const Scene& scene)
    {
        pixman_color_t black{0, 0, 0, 0xFFFF};
        pixman_box32_t all{0, 0, scene.width, scene.height};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &black, 1, &all);
        for (size_t i = 0; i < scene.layers.size(); ++i) {
            const Layer& layer = scene.layers[i];
            pixman_image_t* mask = nullptr;
            if (layer.alpha != 255) {
                // pixman colours have 16 bits a channel, and multiplying by 257 maps 255 to 65535
                // exactly; 204 becomes 0xCCCC. The mask's alpha scales the whole source pixel.
                pixman_color_t opacity{0, 0, 0, (uint16_t)(layer.alpha * 257)};
                mask = pixman_image_create_solid_fill(&opacity);
            }
            // A null mask leaves the source at full strength, so opaque layers avoid the cost of
            // an extra multiplication.
            pixman_image_composite32(PIXMAN_OP_OVER, images[i], mask, target, 0, 0, 0, 0, layer.x, layer.y,
                layer.picture->width, layer.picture->height);
            if (mask)
                pixman_image_unref(mask);
        }
    }
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Stops the run when the two sides do not show the same picture.
void checkAgreement(const Scene& scene, DeviceSide& device, PixmanSide& pixman)
{
    // Both sides draw once before any timing, which also warms them up.
    device.compose(scene);
    pixman.compose(scene);
    const std::vector<uint32_t> drawn = device.pixels(scene);
    int worst = 0;
    size_t worstAt = 0;
    // Compares blue, green and red; the top byte is skipped because the x8r8g8b8 target gives it
    // no meaning.
    for (size_t i = 0; i < drawn.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8) {
            int d = std::abs((int)((drawn[i] >> shift) & 255) - (int)((pixman.screen[i] >> shift) & 255));
            if (d > worst) {
                worst = d;
                worstAt = i;
            }
        }
    if (worst > 2) {
        // The index is turned back into a position: 80010 at width 800 is (10, 100). On a tie the
        // first pixel in row order is reported.
        fprintf(stderr, "compose_scene: %d x %d, %zu layers: the device and pixman differ by %d at (%zu, %zu): %08X vs %08X\n",
            scene.width, scene.height, scene.layers.size(), worst, worstAt % scene.width, worstAt / scene.width,
            drawn[worstAt], pixman.screen[worstAt]);
        exit(1);
    }
}

// Arguments: screen width, height, and 0 for the reference scene or a count
// of small sprites.
void BM_Compose(benchmark::State& state)
{
    Scene scene((int)state.range(0), (int)state.range(1), (int)state.range(2));
    DeviceSide device(scene);
    PixmanSide pixman(scene);
    checkAgreement(scene, device, pixman);
    double deviceTime = 0, pixmanTime = 0;
    // The sides alternate within each iteration, so a change in the machine's load tends to fall
    // on both.
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        device.compose(scene);
        auto middle = std::chrono::steady_clock::now();
        pixman.compose(scene);
        auto end = std::chrono::steady_clock::now();
        deviceTime += seconds(middle - start);
        pixmanTime += seconds(end - middle);
        // The benchmark's own time is the device's alone; pixman's appears in the counters.
        state.SetIterationTime(seconds(middle - start));
    }
    double n = (double)state.iterations();
    state.counters["device_ms"] = deviceTime / n * 1000;
    state.counters["pixman_ms"] = pixmanTime / n * 1000;
    // A ratio of total times, not a mean of ratios, so long iterations weigh more.
    state.counters["ratio"] = pixmanTime > 0 ? deviceTime / pixmanTime : 0;
}

// Each side alone, with the caches to itself.
void BM_DeviceOnly(benchmark::State& state)
{
    Scene scene((int)state.range(0), (int)state.range(1), (int)state.range(2));
    DeviceSide device(scene);
    for (auto _ : state)
        device.compose(scene);
}

void BM_PixmanOnly(benchmark::State& state)
{
    Scene scene((int)state.range(0), (int)state.range(1), (int)state.range(2));
    PixmanSide pixman(scene);
    for (auto _ : state)
        pixman.compose(scene);
}

void cases(benchmark::internal::Benchmark* b)
{
    // The names follow the order in which the benchmarks read range(0), range(1) and range(2).
    b->ArgNames({"width", "height", "sprites"});
    for (int sprites : {0, 10, 50, 200}) {
        b->Args({800, 600, sprites});
        b->Args({1920, 1080, sprites});
    }
}

// Manual time makes the library use the value from SetIterationTime; otherwise pixman's share
// would be counted too.
BENCHMARK(BM_Compose)->Apply(cases)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DeviceOnly)->Apply(cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanOnly)->Apply(cases)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
