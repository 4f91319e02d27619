/*
 * Runs screen transitions on a headless host whose clock the tests set by hand. createBuffers, arm
 * and buildEffect come first, in that order; update is then called once per frame, moves the
 * pieces or the timer on, and returns 1 up to and including the frame that ends the transition.
 * Sprite pieces follow the time passed in, while the timer stages read the host clock, so the two
 * have to agree.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/screen_transition.h"
#include "host/backend/headless.h"
#include "tests/support/host_fixture.h"

namespace {

const uint32_t T = 200000;

class ScreenTransitionTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        hostHeadlessSetTimeMs(T);
    }

    // Arms and builds `id` at time T on a screen of width x height.
    void build(uint32_t id, uint32_t width = 800, uint32_t height = 600)
    {
        // A failed ASSERT leaves only this helper, so the calling test goes on with a half-built
        // transition and may report further failures that follow from the first.
        ASSERT_EQ(1, t->createBuffers(width, height));
        ASSERT_EQ(1, t->arm(id, 0, 1));
        ASSERT_EQ(1, t->buildEffect(T));
    }

    // One frame at T + ms, the clock there too.
    int frameAt(uint32_t ms, int cancel = 0)
    {
        // updateTimer takes no time argument and reads the host clock, so changing only the
        // argument would leave the timer stages standing still.
        hostHeadlessSetTimeMs(T + ms);
        return t->update(T + ms, cancel);
    }

    const SpriteState& piece(int i) { return t->pieces[i].current; }

    std::unique_ptr<ScreenTransition> t = std::make_unique<ScreenTransition>();
};

void expectRect(const SpriteState& s, int x, int y, int w, int h)
{
    EXPECT_EQ(x, s.sourceRect[0]);
    EXPECT_EQ(y, s.sourceRect[1]);
    EXPECT_EQ(w, s.sourceRect[2]);
    EXPECT_EQ(h, s.sourceRect[3]);
}

TEST_F(ScreenTransitionTest, ArmingIsRefusedWhileATransitionIsArmedOrRunning)
{
    ASSERT_EQ(1, t->createBuffers(800, 600));
    EXPECT_EQ(1, t->arm(1, 0, 1));
    EXPECT_EQ(1u, t->bufferIndex);  // the last frame stays in target 0
    EXPECT_EQ(ScreenTransition::PhaseArmed, t->phase);
    EXPECT_EQ(0, t->arm(4, 0, 1));
    EXPECT_EQ(1u, t->effectId);
    EXPECT_EQ(1u, t->bufferIndex);

    t->buildEffect(T);
    EXPECT_EQ(0, t->arm(4, 0, 1));
    EXPECT_EQ(1u, t->effectId);
    EXPECT_EQ(ScreenTransition::DrawNewOverOld, t->drawMode);

    // An accepted arm flips the target index: to 1 the first time, to 0 here. reset makes arming
    // possible again without starting that index over.
    t->reset();
    EXPECT_EQ(1, t->arm(4, 0, 1));
    EXPECT_EQ(0u, t->bufferIndex);
}

TEST_F(ScreenTransitionTest, NoEffectShowsTheNewScreenAfterTheNextUpdate)
{
    // arm accepts id 0, unknown ids and known ids with effects disabled. They build no pieces, yet
    // the first update still returns 1 once before the transition is idle.
    struct {
        uint32_t id;
        int enabled;
    } cases[] = {{0, 1}, {47, 1}, {999, 1}, {4, 0}, {20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        t = std::make_unique<ScreenTransition>();
        t->createBuffers(800, 600);
        ASSERT_EQ(1, t->arm(c.id, 0, c.enabled));
        t->buildEffect(T);
        EXPECT_EQ(0, t->pieceCount);
        EXPECT_EQ(ScreenTransition::DrawPlain, t->drawMode);
        EXPECT_EQ(1, frameAt(0));
        EXPECT_EQ(0u, t->running);
        EXPECT_EQ(0u, t->armed);
        EXPECT_EQ(0, frameAt(10));
    }
}

TEST_F(ScreenTransitionTest, EachEffectHasItsDrawModePiecesAndLength)
{
    // A staggered effect lasts until its last piece has started and run. Effect 4 has 800 / 16 =
    // 50 strips starting 50 ms apart, so 49 * 50 + 800 = 3250; effect 43 has 10 ms steps and 100
    // ms runs, so 49 * 10 + 100 = 590.
    const struct {
        uint32_t id;
        uint8_t drawMode;
        int pieces;
        uint32_t lasts;  // ms
    } cases[] = {
        {1, 0, 1, 500},    {2, 0, 1, 2000},   {3, 0, 1, 5000},   {4, 4, 50, 3250},  {5, 4, 50, 3250},
        {6, 4, 40, 2750},  {7, 4, 40, 2750},  {8, 4, 50, 800},   {11, 4, 40, 800},  {12, 0, 1, 1000},
        {13, 1, 1, 1000},  {14, 0, 1, 1000},  {15, 1, 1, 1000},  {16, 5, 2, 1000},  {17, 4, 2, 1000},
        {18, 5, 2, 1000},  {19, 4, 2, 1000},  {20, 4, 300, 4300}, {23, 4, 300, 4300}, {24, 0, 1, 1000},
        {27, 0, 1, 1000},  {28, 1, 1, 1000},  {31, 1, 1, 1000},  {32, 7, 1, 1600},  {33, 7, 1, 1500},
        {34, 3, 2, 2000},  {35, 0, 1, 500},   {36, 1, 1, 500},   {37, 0, 1, 500},   {38, 1, 1, 500},
        {39, 5, 2, 1000},  {40, 4, 2, 1000},  {41, 5, 2, 1000},  {42, 4, 2, 1000},  {43, 4, 50, 590},
        {44, 4, 50, 590},  {45, 0, 1, 300},   {46, 0, 1, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        t = std::make_unique<ScreenTransition>();
        hostHeadlessSetTimeMs(T);
        build(c.id);
        EXPECT_EQ(c.drawMode, t->drawMode);
        EXPECT_EQ(c.pieces, t->pieceCount);
        uint32_t ended = 0;
        for (uint32_t ms = 0; ms <= c.lasts + 100 && !ended; ms += 10) {
            EXPECT_EQ(1, frameAt(ms));
            if (!t->running)
                ended = ms;
        }
        // The timer stages end on the first frame after their time.
        EXPECT_GE(ended, c.lasts);
        // Effect 32 uses up the whole margin: a timer stage has to exceed its 800 ms and frames
        // come every 10, so it changes stage at 810 and ends at 1620.
        EXPECT_LE(ended, c.lasts + 20);
        EXPECT_EQ(ScreenTransition::DrawPlain, t->drawMode);
        EXPECT_EQ(0, frameAt(ended + 10));
    }
}

TEST_F(ScreenTransitionTest, AClickEndsAnyTransitionAtOnce)
{
    for (uint32_t id : {1u, 4u, 20u, 32u, 33u, 34u}) {
        SCOPED_TRACE(id);
        t = std::make_unique<ScreenTransition>();
        build(id);
        EXPECT_EQ(1, frameAt(100));
        EXPECT_EQ(1, frameAt(110, 1));
        EXPECT_EQ(0u, t->running);
        EXPECT_EQ(0u, t->armed);
        EXPECT_EQ(0, t->pieceCount);
        EXPECT_EQ(ScreenTransition::DrawPlain, t->drawMode);
        EXPECT_EQ(0, frameAt(120));
    }
}

TEST_F(ScreenTransitionTest, TheTimerRunsFromItsRangeOnTheClockAndTruncates)
{
    // The sum of start and offset wraps as unsigned: 600 ms after this start the clock reads 200.
    // The timer must still see 600 elapsed, and 600 * 10 / 800 = 7.5 is cut to 7.
    const uint32_t beforeWrap = 0xFFFFFE70u;  // 400 ms before the clock wraps
    const struct {
        uint32_t start;
        int32_t from, to;
        uint32_t at;
        int32_t value;
        int running;
    } cases[] = {
        {T, 0, 10, 0, 0, 1},    {T, 0, 10, 400, 5, 1},  {T, 0, 10, 799, 9, 1},  {T, 0, 10, 800, 10, 1},
        {T, 0, 10, 801, 10, 0}, {T, 10, 0, 79, 10, 1},  {T, 10, 0, 80, 9, 1},   {T, 10, 0, 5000, 0, 0},
        {beforeWrap, 0, 10, 600, 7, 1}, {beforeWrap, 0, 10, 801, 10, 0},  // across the wrap, and it ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        // The value is 0 until updateTimer is called, even for a range from 10. The distance
        // travelled is truncated, not the result: counting down, 10 * 79 / 800 = 0.99 becomes 0
        // and the value stays 10, while at 80 it is 9.
        t->startTimer(c.start, 800, c.from, c.to);
        EXPECT_EQ(0, t->timerValue);
        hostHeadlessSetTimeMs(c.start + c.at);
        EXPECT_EQ(c.running, t->updateTimer());
        EXPECT_EQ(c.value, t->timerValue);
    }
}

TEST_F(ScreenTransitionTest, MosaicPixelatesTheOldScreenThenTheNewOne)
{
    build(32);
    EXPECT_EQ(1, frameAt(400));
    EXPECT_EQ(5, t->timerValue);
    EXPECT_EQ(ScreenTransition::DrawMosaicOld, t->drawMode);
    // The first stage ends only past 800 ms, so the second one starts counting at this frame. It
    // runs from 10 down to 0: 400 ms later the value is 5, and at 1610 it is 0 but not yet over.
    EXPECT_EQ(1, frameAt(810));
    EXPECT_EQ(ScreenTransition::DrawMosaicNew, t->drawMode);
    EXPECT_EQ(ScreenTransition::PhaseMosaicNew, t->phase);
    EXPECT_EQ(1, frameAt(1210));
    EXPECT_EQ(5, t->timerValue);
    EXPECT_EQ(1, frameAt(1610));
    EXPECT_EQ(0, t->timerValue);
    EXPECT_EQ(1u, t->running);
}

TEST_F(ScreenTransitionTest, PixelatedOldScreenGivesWayToAFade)
{
    build(33);
    EXPECT_EQ(1, frameAt(500));
    EXPECT_EQ(5, t->timerValue);
    // The end of the timer stage turns the running transition into effect 1, whose 500 ms begin at
    // this frame, so alpha is half at 1260.
    EXPECT_EQ(1, frameAt(1010));
    EXPECT_EQ(1u, t->effectId);
    EXPECT_EQ(ScreenTransition::DrawNewOverOld, t->drawMode);
    EXPECT_EQ(1u, t->running);
    EXPECT_EQ(1, frameAt(1260));
    EXPECT_NEAR(0.5f, piece(0).alpha, 0.001f);
}

TEST_F(ScreenTransitionTest, ZoomSwapRunsTwoStages)
{
    build(34);
    // 500 and 1500 are the middles of two stages of 1000 ms, with the pieces on swapped sides in
    // the second. The frame at exactly 1000 already changes stage, where a timer stage would need
    // a later one.
    EXPECT_EQ(1, frameAt(500));
    EXPECT_FLOAT_EQ(-125.0f, piece(0).x);
    EXPECT_FLOAT_EQ(0.75f, piece(0).scaleX);
    EXPECT_FLOAT_EQ(125.0f, piece(1).x);
    EXPECT_FLOAT_EQ(0.375f, piece(1).scaleY);
    EXPECT_EQ(1, frameAt(1000));
    EXPECT_EQ(ScreenTransition::DrawNewOverOldPieces, t->drawMode);
    EXPECT_EQ(1, frameAt(1500));
    EXPECT_FLOAT_EQ(125.0f, piece(0).x);
    EXPECT_FLOAT_EQ(0.75f, piece(0).scaleX);
    EXPECT_FLOAT_EQ(-125.0f, piece(1).x);
    EXPECT_FLOAT_EQ(0.375f, piece(1).scaleX);
}

TEST_F(ScreenTransitionTest, StripsGrowFromTheirEdgeOneAfterAnother)
{
    // Effect 4, strip 2 starts at 2 * 50 = 100, so at 500 half of its 800 ms are over and it is 8
    // of 16 wide at x = 32. Strips tied to the right or bottom edge also move as they grow: effect
    // 5, strip 0 is at 800 - 8 = 792, later at 800 - 16 = 784. Effect 8 starts its strips
    // together.
    const struct {
        uint32_t id;
        int strip;
        uint32_t at;
        int x, y, w, h;  // the rectangle, which is also the position
    } cases[] = {
        {4, 0, 400, 0, 0, 8, 600},     {4, 2, 500, 32, 0, 8, 600},    {4, 2, 900, 32, 0, 16, 600},
        {5, 0, 400, 792, 0, 8, 600},   {5, 0, 800, 784, 0, 16, 600},  {5, 49, 3250, 0, 0, 16, 600},
        {6, 1, 450, 0, 15, 800, 8},    {7, 0, 800, 0, 584, 800, 16},  {8, 49, 400, 784, 0, 8, 600},
        {43, 1, 60, 16, 0, 8, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " strip " << c.strip << " at " << c.at);
        t = std::make_unique<ScreenTransition>();
        build(c.id);
        frameAt(0);
        frameAt(c.at);
        const SpriteState& s = piece(c.strip);
        expectRect(s, c.x, c.y, c.w, c.h);
        EXPECT_FLOAT_EQ((float)c.x, s.x);
        EXPECT_FLOAT_EQ((float)c.y, s.y);
    }
}

// A tile starts 100 ms later for each step away from the corner. Tile 3 is one step along each
// axis, so it starts at 200 and is 20 x 20 at 700. Seen from corner 1 its right edge stays at 40,
// which makes x 40 - 20 = 20.
TEST_F(ScreenTransitionTest, TilesGrowOutOfTheStartingCorner)
{
    // 80 x 80: four tiles; the first one at the corner, the last one starts 200 ms later.
    const struct {
        int corner;
        int tile;
        uint32_t at;
        int x, y, w, h;
    } cases[] = {
        {0, 0, 500, 0, 0, 20, 20},    {0, 0, 1000, 0, 0, 40, 40},    {0, 3, 700, 40, 40, 20, 20},
        {1, 0, 500, 60, 0, 20, 20},   {1, 0, 1000, 40, 0, 40, 40},   {1, 3, 700, 20, 40, 20, 20},
        {2, 0, 500, 60, 60, 20, 20},  {2, 3, 1200, 0, 0, 40, 40},    {3, 0, 500, 0, 60, 20, 20},
        {3, 1, 600, 40, 60, 20, 20},  {3, 3, 100, 40, 40, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << c.corner << " tile " << c.tile << " at " << c.at);
        t = std::make_unique<ScreenTransition>();
        build(20 + (uint32_t)c.corner, 80, 80);
        ASSERT_EQ(4, t->pieceCount);
        frameAt(0);
        frameAt(c.at);
        const SpriteState& s = piece(c.tile);
        expectRect(s, c.x, c.y, c.w, c.h);
        EXPECT_FLOAT_EQ((float)c.x, s.x);
        EXPECT_FLOAT_EQ((float)c.y, s.y);
    }
}

TEST_F(ScreenTransitionTest, LastTileAtDefaultSizeStartsAfterTheWave)
{
    build(20);
    ASSERT_EQ(300, t->pieceCount);
    EXPECT_EQ(1, frameAt(0));
    // The last of 20 x 15 tiles is 19 + 14 = 33 steps from the corner, so it starts at 3300 with
    // size 0 and has half of its 40 pixels 500 ms later.
    EXPECT_EQ(1, frameAt(3300));
    expectRect(piece(299), 760, 560, 0, 0);
    EXPECT_EQ(1, frameAt(3800));
    expectRect(piece(299), 760, 560, 20, 20);
}

TEST_F(ScreenTransitionTest, ScreensTooLargeForThePoolGetLargerTiles)
{
    build(20, 1280, 960);
    // Tiles of 40 would need 32 * 24 = 768 pieces; doubling the side to 80 brings that down to
    // 192.
    ASSERT_EQ(16 * 12, t->pieceCount);
    frameAt(0);
    frameAt(10000);
    expectRect(piece(16 * 12 - 1), 1200, 880, 80, 80);
}

TEST_F(ScreenTransitionTest, HalvesMoveAndShrinkTowardTheirEdges)
{
    // 500 ms is half of the run. In 16 to 19 a half keeps its rectangle and slides, so the right
    // one is at 400 + 200 = 600, still 400 wide; in 39 to 42 the rectangle itself shrinks, to 200
    // wide at 600.
    const struct {
        uint32_t id;
        int half;
        int x, y;        // position at 500 ms
        int rect[4];     // rectangle at 500 ms
    } cases[] = {
        {16, 0, -200, 0, {0, 0, 400, 600}},   {16, 1, 600, 0, {400, 0, 400, 600}},
        {17, 0, -200, 0, {0, 0, 400, 600}},   {17, 1, 600, 0, {400, 0, 400, 600}},
        {18, 1, 0, 450, {0, 300, 800, 300}},  {19, 1, 0, 450, {0, 300, 800, 300}},
        {39, 0, 0, 0, {0, 0, 200, 600}},      {39, 1, 600, 0, {600, 0, 200, 600}},
        {40, 1, 600, 0, {600, 0, 200, 600}},  {41, 1, 0, 450, {0, 450, 800, 150}},
        {42, 1, 0, 450, {0, 450, 800, 150}},  {12, 0, 0, 0, {0, 0, 400, 600}},
        {15, 0, 0, 0, {0, 0, 800, 300}},      {25, 0, 400, 0, {0, 0, 800, 600}},
        {30, 0, 0, -300, {0, 0, 800, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " piece " << c.half);
        t = std::make_unique<ScreenTransition>();
        build(c.id);
        frameAt(0);
        frameAt(500);
        const SpriteState& s = piece(c.half);
        EXPECT_FLOAT_EQ((float)c.x, s.x);
        EXPECT_FLOAT_EQ((float)c.y, s.y);
        expectRect(s, c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
    }
}

class MosaicTest : public ScreenTransitionTest {
protected:
    // A 5 x 4 screen whose pixels are numbered row by row.
    void SetUp() override
    {
        ScreenTransitionTest::SetUp();
        ASSERT_EQ(1, t->allocPixelBuffers(5, 4));
        for (uint32_t i = 0; i < 20; ++i)
            t->pixelsOld[i] = i;
    }

    std::vector<uint32_t> work() { return std::vector<uint32_t>(t->pixelsWork, t->pixelsWork + 20); }
};

TEST_F(MosaicTest, SquaresTakeThePixelHalfABlockIntoTheirMiddleRow)
{
    // Pixel values are row * 5 + column, so a result names its source: block 4 reads row 2, column
    // 2, which is 12. Columns past the last full square are read from the same middle row, hence 9
    // in both upper rows for block 2. Case 10 shows that each call starts over from the old
    // pixels, since block 4 had just filled the work buffer.
    const struct {
        int32_t block;
        std::vector<uint32_t> expected;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        // Two bands of two rows; the fifth column is no full square and keeps its colour.
        {2, {6, 6, 8, 8, 9, 6, 6, 8, 8, 9, 16, 16, 18, 18, 19, 16, 16, 18, 18, 19}},
        // One band of three rows; the last row is no full band and stays.
        {3, {6, 6, 6, 8, 9, 6, 6, 6, 8, 9, 6, 6, 6, 8, 9, 15, 16, 17, 18, 19}},
        {4, {12, 12, 12, 12, 14, 12, 12, 12, 12, 14, 12, 12, 12, 12, 14, 12, 12, 12, 12, 14}},
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(1, t->mosaic(c.block));
        EXPECT_EQ(c.expected, work());
    }
}

TEST_F(MosaicTest, BuffersStartOpaqueBlackAndAreNeededForTheMosaic)
{
    // This replaces the 5 x 4 buffers that SetUp allocated, so the size checked below is the new 3
    // * 2 = 6 pixels.
    ASSERT_EQ(1, t->createBuffers(3, 2));
    EXPECT_EQ(std::vector<uint32_t>(6, 0xFF000000u), std::vector<uint32_t>(t->pixelsWork, t->pixelsWork + 6));
    expectRect(t->templateSprite.current, 0, 0, 3, 2);
    t->freePixelBuffers();
    EXPECT_EQ(0, t->mosaic(4));
    EXPECT_EQ(0, t->allocPixelBuffers(0, 600));
}

}  // namespace
