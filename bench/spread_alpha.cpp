// The text outline of skip mode: Texture::spreadAlpha on the message
// window's text layer (800 x 600 at radius 1, and the 1024 x 1024 layer at
// radius 2) against, in the same run, the direct (2r + 1)^2 maximum filter
// over the same bytes. The "ratio" counter is spreadAlpha time over direct
// time; the bench stops with an error when the bytes differ.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/graphics/texture.h"
#include "host/d3d9/d3d9_test_controls.h"

namespace {

// Four lines of text-like coverage, the rest of the layer empty.
std::vector<uint32_t> textLayer(int w, int h)
{
    std::vector<uint32_t> p((size_t)w * h, 0);
    uint32_t seed = 1;
    for (int line = 0; line < 4; ++line)
        for (int y = 420 + line * 32; y < 420 + line * 32 + 24 && y < h; ++y)
            for (int x = 40; x < w - 40; ++x) {
                seed = seed * 1103515245u + 12345u;
                if ((seed >> 16) % 3 == 0)
                    p[(size_t)y * w + x] = ((seed >> 8) & 255) << 24 | 0xFFFFFF;
            }
    return p;
}

void direct(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int w, int h, int r)
{
    out = in;
    out[(size_t)(h - 1) * w] |= 0xFF000000u;
    for (int y = r; y < h - r; ++y)
        for (int x = r; x < w - r; ++x) {
            uint32_t largest = 0;
            for (int v = y - r; v <= y + r; ++v)
                for (int u = x - r; u <= x + r; ++u)
                    largest = std::max(largest, in[(size_t)v * w + u] >> 24);
            out[(size_t)y * w + x] = 0x00FFFFFFu | largest << 24;
        }
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_SpreadAlpha(benchmark::State& state)
{
    const int w = (int)state.range(0), h = (int)state.range(1), r = (int)state.range(2);
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 800;
    p.BackBufferHeight = 600;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device);
    Texture texture;
    texture.create(device, (uint32_t)w, (uint32_t)h, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    const std::vector<uint32_t> layer = textLayer(w, h);
    std::vector<uint32_t> want;
    double spreadTime = 0, directTime = 0;
    for (auto _ : state) {
        texture.blit(0, 0, w, h, layer.data(), 4);
        auto start = std::chrono::steady_clock::now();
        texture.spreadAlpha(100, r);
        auto middle = std::chrono::steady_clock::now();
        direct(layer, want, w, h, r);
        auto end = std::chrono::steady_clock::now();
        spreadTime += seconds(middle - start);
        directTime += seconds(end - middle);
        state.SetIterationTime(seconds(middle - start));
    }
    uint8_t* got = nullptr;
    texture.copyPixels(&got);
    if (got == nullptr || std::memcmp(got, want.data(), want.size() * 4) != 0)
        state.SkipWithError("spreadAlpha differs from the direct filter");
    std::free(got);
    double n = (double)state.iterations();
    state.counters["spread_ms"] = spreadTime / n * 1000;
    state.counters["direct_ms"] = directTime / n * 1000;
    state.counters["ratio"] = directTime > 0 ? spreadTime / directTime : 0;
    texture.release();
    device->Release();
    direct3d->Release();
}

BENCHMARK(BM_SpreadAlpha)->Args({800, 600, 1})->Args({1024, 1024, 2})->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
