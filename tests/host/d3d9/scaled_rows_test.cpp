#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/d3d9/scaled_rows.h"

namespace {

uint32_t nextRandom(uint32_t& seed)
{
    seed = seed * 1103515245u + 12345u;
    return seed ^ (seed >> 15) * 2654435761u;
}

class ScaledRowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!scaledRowWideKernels(wide))
            GTEST_SKIP() << "the processor has no 256-bit forms";
    }

    ScaledRowKernels plain = scaledRowPlainKernels();
    ScaledRowKernels wide = {};
};

// Every weight from none to all, at lengths around the vector width, with
// channels at 0 and 255 among random ones.
TEST_F(ScaledRowsTest, WideRowMixGivesThePlainBytes)
{
    uint32_t seed = 3;
    for (uint32_t below : {0u, 1u, 77u, 128u, 255u, 256u}) {
        for (int count : {1, 3, 4, 5, 8, 17, 33}) {
            SCOPED_TRACE(testing::Message() << "below " << below << ", " << count << " texels");
            std::vector<uint32_t> above(count), beneath(count);
            for (int i = 0; i < count; ++i) {
                above[i] = i % 5 == 0 ? 0xFFFFFFFFu : nextRandom(seed);
                beneath[i] = i % 7 == 0 ? 0xFF00FF00u : nextRandom(seed);
            }
            std::vector<uint16_t> expected(4 * count), got(4 * count);
            plain.rows(expected.data(), above.data(), beneath.data(), count, below);
            wide.rows(got.data(), above.data(), beneath.data(), count, below);
            EXPECT_EQ(expected, got);
        }
    }
}

// Mixed channels from 0 to 65280 (255 x 256, where the top bit is set);
// columns side by side as a scaled row has them, and in any order, equal,
// and at the row's ends.
TEST_F(ScaledRowsTest, WideColumnMixGivesThePlainBytes)
{
    const int reach = 24;
    std::vector<uint16_t> mixed(4 * reach);
    uint32_t seed = 11;
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = i % 9 == 0 ? 65280 : i % 11 == 0 ? 0 : i % 13 == 0 ? 32768 : (uint16_t)(nextRandom(seed) % 65281);
    for (int count : {1, 2, 3, 4, 5, 7, 8, 13})
        for (bool sideBySide : {true, false}) {
            SCOPED_TRACE(testing::Message() << count << " pixels, side by side " << sideBySide);
            std::vector<BilinearColumn> columns(count);
            for (int j = 0; j < count; ++j) {
                const int32_t weights[] = {0, 1, 127, 128, 129, 255, 256};
                const int32_t first = sideBySide ? (j * 3 / 2) % (reach - 1) : (int32_t)(nextRandom(seed) % reach);
                int32_t second = first + 1;
                if (!sideBySide)
                    second = j % 3 == 0 ? first : j % 3 == 1 ? (first + 1) % reach : reach - 1 - first;
                columns[j] = {first, second, weights[(j + count) % 7]};
            }
            std::vector<uint32_t> expected(count), got(count);
            plain.columns(expected.data(), mixed.data(), columns.data(), count);
            wide.columns(got.data(), mixed.data(), columns.data(), count);
            EXPECT_EQ(expected, got);
        }
}

// Point-sampled columns of a magnified row (each texel repeated), mirrored,
// minified, wrapping round and running up to the row's last texel.
TEST_F(ScaledRowsTest, WidePointColumnsGiveThePlainTexels)
{
    const int width = 21;
    std::vector<uint32_t> row(width);
    uint32_t seed = 5;
    for (uint32_t& texel : row)
        texel = nextRandom(seed);
    struct Columns {
        const char* name;
        int first, step256; // column of pixel j: first + j * step256 / 256 (mod width)
    };
    const Columns cases[] = {
        {"magnified", 0, 100}, {"magnified at the end", 14, 150}, {"unscaled", 3, 256}, {"mirrored", 20, -200},
        {"minified", 0, 600},  {"wrapping", 15, 256},
    };
    for (const Columns& c : cases) {
        for (int count : {1, 7, 8, 9, 16, 17}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << count << " pixels");
            std::vector<int> columns(count);
            for (int j = 0; j < count; ++j)
                columns[j] = ((c.first + j * c.step256 / 256) % width + width) % width;
            std::vector<uint32_t> expected(count), got(count);
            plain.points(expected.data(), row.data(), columns.data(), count, width);
            wide.points(got.data(), row.data(), columns.data(), count, width);
            EXPECT_EQ(expected, got);
        }
    }
}

} // namespace

// The plain forms round the exact sum once: a texel pair 0 and 255 mixed
// half and half in both directions gives 128 in every channel (127.5 up).
TEST(BilinearPlainTest, RoundsTheWholeSumOnce)
{
    const ScaledRowKernels plain = scaledRowPlainKernels();
    const uint32_t above[2] = {0x00000000u, 0xFFFFFFFFu}, beneath[2] = {0xFFFFFFFFu, 0x00000000u};
    uint16_t mixed[8];
    plain.rows(mixed, above, beneath, 2, 128);
    const BilinearColumn half = {0, 1, 128};
    uint32_t out = 0;
    plain.columns(&out, mixed, &half, 1);
    EXPECT_EQ(0x80808080u, out);
    const BilinearColumn allSecond = {0, 1, 256};
    plain.rows(mixed, above, beneath, 2, 0);
    plain.columns(&out, mixed, &allSecond, 1);
    EXPECT_EQ(0xFFFFFFFFu, out);
}
