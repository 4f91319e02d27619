/*
 * Exercises the log of past pages: a ring of 32 slots with an order table from oldest to newest,
 * the scrolling list and slider over it, and the picture snapshots kept beside each page.
 * storeLayer writes into the slot that the next storeEntry will fill, so a page's pictures have to
 * be stored before the page itself. The first tests drive a bare Backlog and set its layout fields
 * by hand. The last ones go through the game's addBacklogEntry, which gathers the pictures from
 * plane 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "game/text/backlog.h"
#include "tests/support/game_fixture.h"

namespace {

// The log is large: it lives on the heap. Pages are numbered in their first line.
class BacklogTest : public ::testing::Test {
protected:
    // Numbering goes on from one call to the next, so a page's text tells when it was added. The
    // line count runs through 1 to 10: page 2 gets 2 % 10 + 1 = 3.
    void addPages(int pages)
    {
        for (int i = 0; i < pages; ++i) {
            BacklogEntry page;
            std::snprintf(page.lines[0], sizeof page.lines[0], "page %d", added);
            log->storeEntry(page, (uint16_t)(added % 10 + 1));
            ++added;
        }
    }

    // Takes the slot of the oldest page and expects the rest to follow in ring order: with 8, the
    // slots 8 to 31 and then 0 to 7. The whole table is checked even when the ring is not full, so
    // the unused positions must be in order too.
    void expectOrder(int first)
    {
        for (int k = 0; k < Backlog::EntryCount; ++k)
            EXPECT_EQ(log->order[k], (first + k) % Backlog::EntryCount) << "position " << k;
    }

    std::unique_ptr<Backlog> log = std::make_unique<Backlog>();
    int added = 0;
};

TEST_F(BacklogTest, TheRingFillsThenOverwritesTheOldestPage)
{
    addPages(3);
    EXPECT_EQ(log->count, 3);
    EXPECT_EQ(log->writeIndex, 3u);
    expectOrder(0);
    EXPECT_STREQ(log->entries[2].lines[0], "page 2");
    EXPECT_EQ(log->lineCounts[2], 3);

    // Page 31 fills the last slot and the write index wraps to 0. Nothing has been overwritten
    // yet, so slot 0 is still the oldest.
    addPages(29);
    EXPECT_EQ(log->count, 32);
    EXPECT_EQ(log->writeIndex, 0u);
    expectOrder(0);

    addPages(1);  // page 32 takes slot 0: slot 1 is now the oldest
    EXPECT_EQ(log->count, 32);
    EXPECT_EQ(log->writeIndex, 1u);
    expectOrder(1);
    EXPECT_STREQ(log->entries[0].lines[0], "page 32");
    EXPECT_STREQ(log->entries[log->order[0]].lines[0], "page 1");
    EXPECT_STREQ(log->entries[log->order[31]].lines[0], "page 32");

    // Pages 33 to 39 take slots 1 to 7, which leaves page 8 in slot 8 as the oldest.
    addPages(7);
    expectOrder(8);
    EXPECT_STREQ(log->entries[log->order[31]].lines[0], "page 39");
}

TEST_F(BacklogTest, ClearAllEmptiesTheRingAndResetsItsBookkeeping)
{
    // With 35 pages the ring has wrapped and its order starts at slot 3, so clearing has an order
    // to put back and not just texts to empty.
    addPages(35);
    log->storeLayer(0, 1, "bg01", nullptr, 0, 0);
    log->sliderButton = 12;
    log->replayIndex = 5;
    log->maxScroll = 9;
    log->clearAll();
    EXPECT_EQ(log->count, 0);
    EXPECT_EQ(log->writeIndex, 0u);
    // No button is marked by -1, because 0 would be a valid button index.
    EXPECT_EQ(log->sliderButton, -1);
    EXPECT_EQ(log->replayIndex, 0);
    EXPECT_EQ(log->maxScroll, 0);
    expectOrder(0);
    for (int i = 0; i < Backlog::EntryCount; ++i) {
        EXPECT_EQ(log->entries[i].lines[0][0], '\0');
        EXPECT_EQ(log->lineCounts[i], 0);
    }
}

TEST_F(BacklogTest, ScrollByStaysWithinTheListAndReportsMoves)
{
    addPages(40);
    log->visible = 8;
    // The list opens at its newest end: 32 stored pages less 8 visible ones make 24 the highest
    // position.
    EXPECT_EQ(log->resetScroll(), 24);
    struct Step {
        int32_t delta;
        int moved;
        int32_t scroll;
    };
    // The return value tells whether the position changed, not whether the whole step was
    // possible: from 21, -30 stops at 0 and counts as a move, while a further -1 does not.
    const Step steps[] = {{+5, 0, 24}, {0, 0, 24}, {-3, 1, 21}, {-30, 1, 0}, {-1, 0, 0}, {+30, 1, 24}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.delta);
        EXPECT_EQ(log->scrollBy(s.delta), s.moved);
        EXPECT_EQ(log->scroll, s.scroll);
    }
}

TEST_F(BacklogTest, AShortListNeitherScrollsNorOpensBelowZero)
{
    // Five pages in a list of eight would give 5 - 8 = -3, which has to be held at 0.
    addPages(5);
    log->visible = 8;
    EXPECT_EQ(log->resetScroll(), 0);
    EXPECT_EQ(log->scrollBy(+1), 0);
    EXPECT_EQ(log->scrollBy(-1), 0);
    log->maxScroll = 0;
    EXPECT_EQ(log->scrollToFraction(0.5f), 0);
    EXPECT_EQ(log->scrollToFraction(1.0f), 0);
    EXPECT_EQ(log->scroll, 0);
}

TEST_F(BacklogTest, ScrollToFractionMapsTheSliderOntoTheSteps)
{
    addPages(40);
    log->visible = 8;
    // scrollToFraction needs the highest position in maxScroll, here 24.
    log->maxScroll = log->resetScroll();
    struct Case {
        float fraction;
        int32_t scroll;
    };
    // Very near the ends the slider snaps: 0.00005 gives 0 and 0.99995 gives 24. Just outside that
    // margin, 0.0001 already gives step 1 where rounding down would give 0.
    const Case cases[] = {{0.5f, 12}, {0.00005f, 0}, {0.99995f, 24}, {0.25f, 6}, {0.0001f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        // The call reports a change of position, so the expected result depends on where the case
        // before left the list.
        const int32_t before = log->scroll;
        EXPECT_EQ(log->scrollToFraction(c.fraction), before != c.scroll ? 1 : 0);
        EXPECT_EQ(log->scroll, c.scroll);
    }
    EXPECT_EQ(log->scrollToFraction(0.0f), 1);
    EXPECT_EQ(log->scrollToFraction(0.0f), 0);  // already at 0
}

// At 0 and 24 the knob stands exactly at the start and the end of its range. The 23 positions
// between share the range, and the knob stands in the middle of its step: position 5 gives x = 100
// + 4 * 10 + 5 = 145 and y = -20 - 4 * 2 - 1 = -29.
TEST_F(BacklogTest, TheKnobSitsAtTheEndsAndMidStepBetween)
{
    addPages(40);
    log->visible = 8;
    log->sliderX = 100;
    log->sliderY = -20;
    log->sliderRangeX = 230;
    log->sliderRangeY = -46;
    log->sliderStepX = 10;  // 230 / 23
    log->sliderStepY = -2;
    struct Case {
        int32_t scroll;
        int16_t x;
        int16_t y;
    };
    const Case cases[] = {{0, 100, -20}, {24, 330, -66}, {5, 145, -29}, {1, 105, -21}, {23, 325, -65}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        log->scroll = c.scroll;
        EXPECT_EQ(log->updateSliderKnob(), 1);
        EXPECT_EQ(log->knobX, c.x);
        EXPECT_EQ(log->knobY, c.y);
    }
}

TEST_F(BacklogTest, StoreLayerFillsTheSlotAboutToBeWrittenAndIgnoresBadIndexes)
{
    // Two stored pages put the write index at 2, so the snapshots are expected in row 2.
    addPages(2);
    SpriteState pose;
    pose.init(1);
    pose.x = 10.0f;
    pose.y = 20.0f;
    pose.alpha = 0.5f;
    // Group 0 has snapshots 0 to 4 and group 1 follows with 5 to 14, so index 9 of group 1 lands
    // in 14. The offsets are added to the stored pose: 10 + 3 = 13 and 20 - 5 = 15.
    EXPECT_EQ(log->storeLayer(0, 4, "bg01", &pose, 3, -5), 1);
    EXPECT_EQ(log->storeLayer(1, 9, "ch09", &pose, 0, 0), 1);
    const LayerSnapshot& fixed = log->snapshots[2][4];
    EXPECT_STREQ(fixed.name, "bg01");
    EXPECT_FLOAT_EQ(fixed.pose.x, 13.0f);
    EXPECT_FLOAT_EQ(fixed.pose.y, 15.0f);
    EXPECT_FLOAT_EQ(fixed.pose.alpha, 0.5f);
    EXPECT_STREQ(log->snapshots[2][14].name, "ch09");

    struct Bad {
        int group;
        int index;
    };
    // Each pair is just outside a limit. Index 5 of group 0 matters most: unchecked, it would land
    // in the first snapshot of group 1.
    const Bad bad[] = {{0, 5}, {0, -1}, {1, 10}, {2, 0}, {-1, 0}};
    for (const Bad& b : bad)
        EXPECT_EQ(log->storeLayer(b.group, b.index, "x", &pose, 0, 0), 0) << b.group << "," << b.index;
    for (int s = 0; s < Backlog::SnapshotCount; ++s) {
        if (s != 4 && s != 14) {
            EXPECT_EQ(log->snapshots[2][s].name[0], '\0') << s;
        }
    }

    // Without a pose the snapshot goes back to the cleared one.
    EXPECT_EQ(log->storeLayer(0, 4, "bg01", nullptr, 3, 3), 1);
    // The name passed with the null pose is dropped as well. A cleared pose is not all zeros:
    // alpha and scale go back to 1.
    EXPECT_EQ(fixed.name[0], '\0');
    EXPECT_FLOAT_EQ(fixed.pose.x, 0.0f);
    EXPECT_FLOAT_EQ(fixed.pose.alpha, 1.0f);
    EXPECT_FLOAT_EQ(fixed.pose.scaleX, 1.0f);
    EXPECT_EQ(fixed.pose.sourceRect[2], 0);
}

TEST_F(BacklogTest, ALongPictureNameIsCutBeforeACharacterThatDoesNotFit)
{
    SpriteState pose;
    pose.init(1);
    // 30 single bytes and a double-byte character: the character would end at byte 32.
    const std::string name = std::string(30, 'a') + "\x82\xa0" + "b";
    log->storeLayer(0, 0, name.c_str(), &pose, 0, 0);
    EXPECT_EQ(std::string(log->snapshots[0][0].name), std::string(30, 'a'));
    // Here 29 + 2 = 31 bytes just fit before the terminator, so the character stays and the "b" is
    // dropped.
    const std::string fits = std::string(29, 'a') + "\x82\xa0" + "b";
    log->storeLayer(0, 0, fits.c_str(), &pose, 0, 0);
    EXPECT_EQ(std::string(log->snapshots[0][0].name), std::string(29, 'a') + "\x82\xa0");
}

class GameBacklogTest : public GameFixture {};

TEST_F(GameBacklogTest, APageKeepsTheEnabledGroupsOfPlaneZeroWithTheirOffsets)
{
    writeStartScript();
    std::unique_ptr<GameSystem> game = makeGame();
    ScenePlane& plane = game->planes[0];
    struct Shown {
        int group;  // 0..14 of the plane
        const char* name;
        int32_t offsetX;
        int32_t offsetY;
        int snapshot;  // 0..4 fixed, 5..14 ordered
    };
    // The cases take both ends of the ordered groups, 5 and 14, and two of the fixed ones. The
    // snapshot number equals the group number.
    const Shown shown[] = {{0, "bg_room", 0, 0, 0}, {3, "bg_sky", -40, 12, 3}, {5, "ch_a", 7, 0, 5},
                           {14, "ch_j", 0, 9, 14}};
    for (const Shown& s : shown) {
        Sprite* sprite = game->spriteAt(0, s.group, 0, 1, 1);
        ASSERT_NE(sprite, nullptr);
        // The position differs by group, so a pose stored in the wrong snapshot would be noticed.
        sprite->current.x = 100.0f + (float)s.group;
        sprite->current.y = 50.0f;
        sprite->current.alpha = 0.25f;
        ImageSlot& slot = plane.imageSlots[s.group][0];
        std::snprintf(slot.name, sizeof slot.name, "%s", s.name);
        slot.offsetX = s.offsetX;
        slot.offsetY = s.offsetY;
    }
    // A picture recorded for a group whose sprite 0 is off is not kept.
    std::snprintf(plane.imageSlots[7][0].name, ImageSlot::NameSize, "%s", "hidden");

    BacklogEntry page;
    std::snprintf(page.lines[0], sizeof page.lines[0], "%s", "line");
    std::snprintf(page.speaker, sizeof page.speaker, "%s", "who");
    // The pictures and the page must end up under the same index 0, which requires the pictures to
    // be stored before the page moves the write index on.
    EXPECT_EQ(game->addBacklogEntry(page, 1), 1);

    const Backlog& log = game->backlog;
    EXPECT_EQ(log.count, 1);
    EXPECT_STREQ(log.entries[0].speaker, "who");
    for (int snapshot = 0; snapshot < Backlog::SnapshotCount; ++snapshot) {
        SCOPED_TRACE(snapshot);
        const LayerSnapshot& taken = log.snapshots[0][snapshot];
        const Shown* match = nullptr;
        for (const Shown& s : shown) {
            if (s.snapshot == snapshot)
                match = &s;
        }
        // Groups not in the table must have cleared snapshots, group 7 with its recorded name
        // "hidden" among them.
        if (match == nullptr) {
            EXPECT_EQ(taken.name[0], '\0');
            EXPECT_FLOAT_EQ(taken.pose.alpha, 1.0f);
            continue;
        }
        EXPECT_STREQ(taken.name, match->name);
        // For group 3 this is 100 + 3 - 40 = 63, and y is 50 + 12 = 62.
        EXPECT_FLOAT_EQ(taken.pose.x, 100.0f + (float)match->group + (float)match->offsetX);
        EXPECT_FLOAT_EQ(taken.pose.y, 50.0f + (float)match->offsetY);
        EXPECT_FLOAT_EQ(taken.pose.alpha, 0.25f);
    }
}

TEST_F(GameBacklogTest, AFullUnterminatedSlotNameIsCutToTheSnapshot)
{
    writeStartScript();
    std::unique_ptr<GameSystem> game = makeGame();
    ASSERT_NE(game->spriteAt(0, 1, 0, 1, 1), nullptr);
    // The whole array is filled, terminator included, so a copy that looked for the end of the
    // string would run past the name.
    std::memset(game->planes[0].imageSlots[1][0].name, 'x', ImageSlot::NameSize);
    game->addBacklogEntry(BacklogEntry(), 0);
    EXPECT_EQ(std::string(game->backlog.snapshots[0][1].name), std::string(LayerSnapshot::NameSize - 1, 'x'));
}

}  // namespace
