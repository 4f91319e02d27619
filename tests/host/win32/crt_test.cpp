/*
 * Checks the random generator, the COM initialisation count and debug output, reading the effects
 * back through the headless backend. Two tests expect exactly five draws, so the draw count must
 * start at zero for each test.
 */
#include <gtest/gtest.h>

#include "host/backend/headless.h"
#include "host/win32/win32.h"
#include "tests/support/host_fixture.h"

namespace {

class CrtTest : public HostFixture {};

TEST_F(CrtTest, GeneratorStartsAsIfSeededWithOne)
{
    // The first five values of the Windows C runtime's rand for seed 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(crtRand(), value);
    EXPECT_EQ(hostHeadlessRandDrawCount(), 5u);
}

TEST_F(CrtTest, SeedRestartsTheSequenceAndTheDrawCountGoesOn)
{
    crtRand();
    crtSrand(42);
    EXPECT_EQ(crtRand(), 175);
    EXPECT_EQ(crtRand(), 400);
    EXPECT_EQ(crtRand(), 17869);
    crtSrand(1);
    EXPECT_EQ(crtRand(), 41);
    // Seeding does not reset the count: one draw, then three, then one make five.
    EXPECT_EQ(hostHeadlessRandDrawCount(), 5u);
}

TEST_F(CrtTest, ValuesStayWithinFifteenBits)
{
    crtSrand(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) {
        int value = crtRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, CRT_RAND_MAX);
    }
}

TEST_F(CrtTest, ComInitialisationIsCountedInPairs)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(hostHeadlessComInitCount(), 2);
    CoUninitialize();
    CoUninitialize();
    // One call more than was initialised: the count must stop at 0 and not reach -1.
    CoUninitialize();
    EXPECT_EQ(hostHeadlessComInitCount(), 0);
}

TEST_F(CrtTest, DebugOutputIsConvertedToUtf8)
{
    hostHeadlessCaptureDebug(1);
    OutputDebugStringA("load ");
    // Each character takes two bytes, and some second bytes are also ASCII (0x5b is '['), so bytes
    // cannot be converted one by one.
    OutputDebugStringA("\x83\x47\x83\x89\x81\x5b\n");  // "エラー" in code page 932
    EXPECT_STREQ(hostHeadlessDebugText(), "load エラー\n");
}

TEST_F(CrtTest, DebugOutputReachesStandardError)
{
    hostHeadlessCaptureDebug(0);
    testing::internal::CaptureStderr();
    OutputDebugStringA("\x83\x47\x83\x89\x81\x5b: slot 000\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "エラー: slot 000\n");
}

} // namespace
