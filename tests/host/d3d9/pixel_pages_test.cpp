// The memory of big pictures: taken zeroed and apart, moved onto huge pages
// without changing address or pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/d3d9/pixel_pages.h"
#include "tests/host/d3d9/soft_device_fixture.h"

namespace {

uint32_t word(size_t range, size_t at) { return (uint32_t)(range * 0x9E3779B9u ^ at * 2654435761u); }

void fill(void* pages, size_t bytes, size_t range)
{
    uint32_t* p = (uint32_t*)pages;
    for (size_t i = 0; i < bytes / 4; i += 97)
        p[i] = word(range, i);
}

bool holds(const void* pages, size_t bytes, size_t range)
{
    const uint32_t* p = (const uint32_t*)pages;
    for (size_t i = 0; i < bytes / 4; i += 97)
        if (p[i] != word(range, i))
            return false;
    return true;
}

bool allZero(const void* pages, size_t bytes)
{
    const uint8_t* p = (const uint8_t*)pages;
    for (size_t i = 0; i < bytes; i += 61)
        if (p[i])
            return false;
    return true;
}

// The VmFlags of the mapping that holds `address` ("nh": no huge pages asked,
// "hg": huge pages asked), as the kernel reports them.
std::string mappingFlags(const void* address)
{
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f)
        return "";
    char line[512];
    bool inside = false;
    std::string flags;
    while (std::fgets(line, sizeof line, f)) {
        // A mapping's first line starts with its range; the lines about it follow.
        unsigned long from = 0, to = 0;
        const size_t digits = std::strspn(line, "0123456789abcdef");
        if (digits > 0 && line[digits] == '-' && std::sscanf(line, "%lx-%lx", &from, &to) == 2) {
            inside = (uintptr_t)address >= from && (uintptr_t)address < to;
        } else if (inside && std::strncmp(line, "VmFlags:", 8) == 0) {
            flags = line + 8;
            break;
        }
    }
    std::fclose(f);
    return flags;
}

// Pages of the huge page's worth at `at` that hold memory of the process's
// own (present, and not the shared zero page that reads of untouched memory map).
int ownPages(const void* at)
{
    std::vector<uint64_t> entries(pixelHugePage / 4096);
    FILE* f = std::fopen("/proc/self/pagemap", "rb");
    if (!f)
        return -1;
    const bool read = std::fseek(f, (long)((uintptr_t)at / 4096 * 8), SEEK_SET) == 0
        && std::fread(entries.data(), 8, entries.size(), f) == entries.size();
    std::fclose(f);
    if (!read)
        return -1;
    int own = 0;
    for (uint64_t entry : entries)
        own += (entry >> 63 & 1) && (entry >> 56 & 1);
    return own;
}

bool hasFlag(const std::string& flags, const char* flag)
{
    return flags.find(std::string(" ") + flag) != std::string::npos;
}

// Moves until nothing waits; false when the helper gave nothing for 20 s.
bool promoteAll()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pixelPagesWaiting() > 0) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        if (pixelPagesPromote(2) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(PixelPagesTest, TakenPagesAreAlignedZeroedAndApart)
{
    const size_t sizes[] = {pixelHugePage, 2 * pixelHugePage, 3 * pixelHugePage};
    void* taken[3] = {};
    for (int i = 0; i < 3; ++i) {
        taken[i] = pixelPagesTake(sizes[i]);
        ASSERT_NE(taken[i], nullptr);
        EXPECT_EQ((uintptr_t)taken[i] % pixelHugePage, 0u);
        EXPECT_TRUE(allZero(taken[i], sizes[i])) << i;
        fill(taken[i], sizes[i], i);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(holds(taken[i], sizes[i], i)) << i;
        for (int j = 0; j < 3; ++j) {
            if (i != j) {
                const char* a = (char*)taken[i];
                const char* b = (char*)taken[j];
                EXPECT_TRUE(a + sizes[i] <= b || b + sizes[j] <= a) << i << " " << j;
            }
        }
    }
    // Memory given back and taken again, by the same size and by another, starts zeroed.
    for (int i = 0; i < 3; ++i) {
        pixelPagesGive(taken[i]);
        taken[i] = pixelPagesTake(sizes[2 - i]);
        ASSERT_NE(taken[i], nullptr);
        EXPECT_TRUE(allZero(taken[i], sizes[2 - i])) << i;
    }
    for (void* p : taken)
        pixelPagesGive(p);
}

// Pictures of one to three huge pages, and one taken again after a move
// (its memory asked huge pages before), come out of the move where they were
// with every pixel, on memory that asks huge pages.
TEST(PixelPagesTest, MovedPagesKeepTheirAddressAndPixels)
{
    void* first = pixelPagesTake(pixelHugePage);
    ASSERT_NE(first, nullptr);
    if (pixelPagesWaiting() == 0) {
        pixelPagesGive(first);
        GTEST_SKIP() << "this system offers no huge pages";
    }
    std::vector<void*> taken{first};
    std::vector<size_t> sizes{pixelHugePage};
    for (size_t pages : {2, 3}) {
        taken.push_back(pixelPagesTake(pages * pixelHugePage));
        sizes.push_back(pages * pixelHugePage);
        ASSERT_NE(taken.back(), nullptr);
    }
    for (size_t i = 0; i < taken.size(); ++i) {
        fill(taken[i], sizes[i], i);
        EXPECT_TRUE(hasFlag(mappingFlags(taken[i]), "nh")) << i;
    }
    EXPECT_EQ(pixelPagesWaiting(), 6);
    ASSERT_TRUE(promoteAll());
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_TRUE(holds(taken[i], sizes[i], i)) << i;
        for (size_t page = 0; page < sizes[i] / pixelHugePage; ++page)
            EXPECT_TRUE(hasFlag(mappingFlags((char*)taken[i] + page * pixelHugePage), "hg")) << i << " " << page;
    }
    pixelPagesGive(taken[2]);
    void* again = pixelPagesTake(sizes[2]);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(allZero(again, sizes[2]));
    EXPECT_TRUE(hasFlag(mappingFlags(again), "nh"));
    fill(again, sizes[2], 7);
    ASSERT_TRUE(promoteAll());
    EXPECT_TRUE(holds(again, sizes[2], 7));
    EXPECT_TRUE(holds(taken[0], sizes[0], 0));
    EXPECT_TRUE(holds(taken[1], sizes[1], 1));
    pixelPagesGive(again);
    pixelPagesGive(taken[0]);
    pixelPagesGive(taken[1]);
}

// Of a picture of three huge pages, the first written, the second only read
// and the third never used, the first moves and the others stay without
// memory, asking for huge pages where they are first written.
TEST(PixelPagesTest, PagesNeverWrittenAreNotMadeResident)
{
    char* p = (char*)pixelPagesTake(3 * pixelHugePage);
    ASSERT_NE(p, nullptr);
    if (pixelPagesWaiting() == 0) {
        pixelPagesGive(p);
        GTEST_SKIP() << "this system offers no huge pages";
    }
    p[5] = 42;
    EXPECT_EQ(((volatile char*)p)[pixelHugePage + 4096 * 3], 0);
    EXPECT_EQ(ownPages(p), 1);
    ASSERT_TRUE(promoteAll());
    EXPECT_EQ(p[5], 42);
    EXPECT_EQ(ownPages(p), 512);
    for (int page = 0; page < 3; ++page)
        EXPECT_TRUE(hasFlag(mappingFlags(p + page * pixelHugePage), "hg")) << page;
    EXPECT_EQ(ownPages(p + pixelHugePage), 0);
    EXPECT_EQ(ownPages(p + 2 * pixelHugePage), 0);
    pixelPagesGive(p);
}

// A picture given back before its move waits no more; one taken beyond the
// waiting list's room stays where it is, zeroed all the same.
TEST(PixelPagesTest, OnlyLivePicturesWaitAndTheListHasItsRoom)
{
    void* kept = pixelPagesTake(2 * pixelHugePage);
    ASSERT_NE(kept, nullptr);
    if (pixelPagesWaiting() == 0) {
        pixelPagesGive(kept);
        GTEST_SKIP() << "this system offers no huge pages";
    }
    void* gone = pixelPagesTake(3 * pixelHugePage);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(pixelPagesWaiting(), 5);
    pixelPagesGive(gone);
    EXPECT_EQ(pixelPagesWaiting(), 2);
    std::vector<void*> many;
    for (int i = 0; i < 80; ++i) {
        many.push_back(pixelPagesTake(pixelHugePage));
        ASSERT_NE(many.back(), nullptr);
    }
    EXPECT_EQ(pixelPagesWaiting(), 2 + 63);
    EXPECT_TRUE(allZero(many.back(), pixelHugePage));
    for (void* p : many)
        pixelPagesGive(p);
    EXPECT_EQ(pixelPagesWaiting(), 2);
    fill(kept, 2 * pixelHugePage, 3);
    ASSERT_TRUE(promoteAll());
    EXPECT_TRUE(holds(kept, 2 * pixelHugePage, 3));
    pixelPagesGive(kept);
}

class PixelPagesDeviceTest : public SoftDeviceTest {};

// A big texture drawn before and after the frames that move its pixels
// draws the same picture.
TEST_F(PixelPagesDeviceTest, EndedScenesMoveTexturesWithoutChangingWhatTheyDraw)
{
    createDevice();
    auto texel = [](UINT x, UINT y) {
        return 0xFF000000u | (x * 7 % 256) << 16 | (y * 13 % 256) << 8 | ((x ^ y) & 255);
    };
    IDirect3DTexture9* t = makeTexture(1024, 1024, texel);
    ASSERT_NE(t, nullptr);
    if (pixelPagesWaiting() == 0) {
        t->Release();
        GTEST_SKIP() << "this system offers no huge pages";
    }
    auto draw = [&] {
        clear(0xFF000000u);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        RECT source{300, 500, 300 + (LONG)width, 500 + (LONG)height};
        D3DXMATRIX m, place;
        D3DXMatrixTranslation(&m, -(float)width / 2, -(float)height / 2, 1);
        m = m * *D3DXMatrixTranslation(&place, (float)width / 2, (float)height / 2, 0);
        EXPECT_EQ(sprite->DrawTransform(t, &source, &m, 0xFFFFFFFF), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        return backBuffer();
    };
    const std::vector<uint32_t> before = draw();
    EXPECT_EQ(at(before, 5, 7), texel(305, 507));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pixelPagesWaiting() > 0 && std::chrono::steady_clock::now() < until) {
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(pixelPagesWaiting(), 0);
    EXPECT_EQ(draw(), before);
    EXPECT_EQ(d3dTestTexturePixels(t)[1023 * 1024 + 1000], texel(1000, 1023));
    t->Release();
}

} // namespace
