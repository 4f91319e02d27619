/*
 * Checks the variable store by itself, without a game: byte variables of kinds 1 to 7, two slot
 * texts, a save time and the read marks. Each test builds a fresh, zeroed store, acts on it
 * through its methods and then looks both at the target and at everything that should have stayed
 * as it was. The helpers allKinds and readBitsSet give that wider view. Kinds 1 to 3, the texts
 * and the time form the per-game block, kinds 4 to 7 and the read marks the system block; the
 * layout tests fix the byte offsets of both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/script/variable_store.h"

namespace {

// The store is about a megabyte: keep it off the stack.
std::unique_ptr<VariableStore> makeStore()
{
    return std::make_unique<VariableStore>();
}

// Every byte of every kind, in kind order, to see what an operation touched.
std::vector<uint8_t> allKinds(const VariableStore& store)
{
    // Each kind is walked until getValue returns -1, which no stored byte can be. Kind 0 is left
    // out, because it returns the index itself and the walk would not end at a count.
    std::vector<uint8_t> bytes;
    for (int kind = 1; kind <= 7; ++kind)
        for (int32_t i = 0; store.getValue(kind, i) != -1; ++i)
            bytes.push_back((uint8_t)store.getValue(kind, i));
    return bytes;
}

// Counts bytes that are not zero, not single bits: two marks in the same byte count once.
int readBitsSet(const VariableStore& store)
{
    int set = 0;
    for (int32_t s = 0; s < VariableStore::ScriptNumberCount; ++s)
        for (int32_t b = 0; b < VariableStore::ReadRowSize; ++b)
            set += store.readBits[s][b] != 0;
    return set;
}

struct KindRange {
    int kind;
    int32_t count;
};

// The number of variables in each kind; together 5124 bytes.
const KindRange kindRanges[] = {{1, 256}, {2, 256}, {3, 100}, {4, 256},
                                {5, 256}, {6, 2000}, {7, 2000}};

}

TEST(VariableStoreTest, EveryKindHoldsExactlyItsCount)
{
    auto store = makeStore();
    // First and last index of every kind are written with different values, so a kind that is one
    // too short, or overlaps another, shows up.
    for (const KindRange& range : kindRanges) {
        SCOPED_TRACE(range.kind);
        EXPECT_EQ(store->setValue(range.kind, 0, 11), 1);
        EXPECT_EQ(store->setValue(range.kind, range.count - 1, 22), 1);
        EXPECT_EQ(store->getValue(range.kind, 0), 11);
        EXPECT_EQ(store->getValue(range.kind, range.count - 1), 22);
    }
    // Each write landed in its own kind: 2 bytes per kind, nothing shared.
    std::vector<uint8_t> bytes = allKinds(*store);
    EXPECT_EQ(bytes.size(), 256u * 4 + 100 + 2000 * 2);
    int nonzero = 0;
    for (uint8_t b : bytes)
        nonzero += b != 0;
    // Seven kinds with two writes each; a shared byte would make the count smaller.
    EXPECT_EQ(nonzero, 14);
}

TEST(VariableStoreTest, IndexOutsideItsKindFailsAndTouchesNothing)
{
    auto store = makeStore();
    std::vector<uint8_t> before = allKinds(*store);
    for (const KindRange& range : kindRanges) {
        // The first index past the end, the one before the start, and one far outside.
        for (int32_t index : {range.count, -1, range.count + 1000}) {
            SCOPED_TRACE(testing::Message() << "kind " << range.kind << " index " << index);
            EXPECT_EQ(store->getValue(range.kind, index), -1);
            EXPECT_EQ(store->setValue(range.kind, index, 9), 0);
        }
    }
    for (int kind : {-1, 8, 100}) {
        EXPECT_EQ(store->getValue(kind, 0), -1);
        EXPECT_EQ(store->setValue(kind, 0, 9), 0);
    }
    EXPECT_EQ(allKinds(*store), before);
    // The texts and read marks are looked at as well, since a stray write could land outside the
    // variables.
    EXPECT_EQ(store->slotTexts[0][0], 0);
    EXPECT_EQ(readBitsSet(*store), 0);
}

// For kind 0 the index is the value, and 300 comes back whole instead of being held to a byte.
// There is nothing to store into, so setValue returns 0.
TEST(VariableStoreTest, KindZeroIsTheLiteralAndCannotBeSet)
{
    auto store = makeStore();
    EXPECT_EQ(store->getValue(0, 300), 300);
    EXPECT_EQ(store->getValue(0, 0), 0);
    EXPECT_EQ(store->setValue(0, 5, 1), 0);
    EXPECT_EQ(store->getValue(0, 5), 5);
}

// Values are limited, not wrapped: 256 is stored as 255 rather than 0, and -5 as 0. The call still
// returns 1.
TEST(VariableStoreTest, SetValueClampsToAByte)
{
    auto store = makeStore();
    const struct {
        int64_t value;
        int32_t stored;
    } cases[] = {{-5, 0}, {0, 0}, {128, 128}, {255, 255}, {256, 255}, {100000, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(store->setValue(1, 3, c.value), 1);
        EXPECT_EQ(store->getValue(1, 3), c.stored) << c.value;
    }
}

// The result is worked out in full and limited afterwards: 200 * 65535 is far above a byte and
// ends as 255, and 7 - 9 ends as 0. Division and remainder by zero give 0. An unknown operator
// returns 1 and keeps the 7, while a right operand that does not exist, such as (2, 256), returns
// 0 and also keeps it.
TEST(VariableStoreTest, CalculateStoresTheClampedResult)
{
    const struct {
        int op;
        int32_t start;  // variable (1, 10) before
        int kindB;
        int32_t indexB;
        int32_t bValue;  // variable (2, 0) when kindB is 2
        int result;
        int32_t after;
    } cases[] = {
        {0, 7, 0, 42, 0, 1, 42},     // assign a literal
        {0, 7, 2, 0, 99, 1, 99},     // assign another variable
        {1, 7, 0, 300, 0, 1, 255},   // sum above 255
        {1, 7, 2, 0, 8, 1, 15},
        {2, 7, 0, 9, 0, 1, 0},       // difference below 0
        {2, 7, 2, 0, 3, 1, 4},
        {3, 7, 0, 3, 0, 1, 21},
        {3, 200, 0, 65535, 0, 1, 255},
        {4, 7, 0, 0, 0, 1, 0},       // division by zero
        {4, 7, 0, 2, 0, 1, 3},       // truncated
        {5, 7, 0, 0, 0, 1, 0},       // modulo by zero
        {5, 7, 0, 4, 0, 1, 3},
        {7, 7, 0, 4, 0, 1, 7},       // unknown op keeps the value
        {1, 7, 2, 256, 0, 0, 7},     // invalid right operand: no-op
        {1, 7, 9, 0, 0, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " start " << c.start << " b "
                                        << c.kindB << "/" << c.indexB);
        // A new store per case, so no result carries over. Variable (2, 0) is written even for the
        // rows that do not read it.
        auto store = makeStore();
        store->setValue(1, 10, c.start);
        store->setValue(2, 0, c.bValue);
        EXPECT_EQ(store->calculate(c.op, 1, 10, c.kindB, c.indexB), c.result);
        EXPECT_EQ(store->getValue(1, 10), c.after);
    }
}

// The three targets are a literal, the index just past the end of kind 3, and a kind that does not
// exist. Each has a valid right operand, so the refusal is due to the target alone.
TEST(VariableStoreTest, CalculateRefusesALiteralOrInvalidTarget)
{
    auto store = makeStore();
    std::vector<uint8_t> before = allKinds(*store);
    EXPECT_EQ(store->calculate(0, 0, 5, 0, 9), 0);
    EXPECT_EQ(store->calculate(0, 3, 100, 0, 9), 0);
    EXPECT_EQ(store->calculate(1, 8, 0, 0, 9), 0);
    EXPECT_EQ(allKinds(*store), before);
}

// Operators 0 to 5 are equal, not equal, greater, less, greater or equal, less or equal. Each has
// a row that holds and one that fails; any other number is false, even for equal values.
TEST(VariableStoreTest, CompareByOperator)
{
    const struct {
        int op;
        int32_t a;
        int32_t b;
        int result;
    } cases[] = {
        {0, 5, 5, 1}, {0, 5, 6, 0}, {1, 5, 6, 1}, {1, 5, 5, 0}, {2, 6, 5, 1}, {2, 5, 5, 0},
        {3, 4, 5, 1}, {3, 5, 5, 0}, {4, 5, 5, 1}, {4, 4, 5, 0}, {5, 5, 5, 1}, {5, 6, 5, 0},
        {6, 5, 5, 0}, {7, 5, 5, 0}, {-1, 5, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " " << c.a << " " << c.b);
        auto store = makeStore();
        store->setValue(4, 200, c.a);
        // The same pair is compared twice, with b first as a literal and then read from variable
        // (5, 7).
        EXPECT_EQ(store->compare(c.op, 4, 200, 0, c.b), c.result);
        store->setValue(5, 7, c.b);
        EXPECT_EQ(store->compare(c.op, 4, 200, 5, 7), c.result);
    }
}

// These comparisons would hold if the values were simply taken: 5 equals 5, and 6 differs from 5.
// The invalid operands are tried with "not equal", which the -1 of a failed read would satisfy if
// it were taken for a value.
TEST(VariableStoreTest, CompareIsFalseForALiteralLeftOrAnInvalidOperand)
{
    auto store = makeStore();
    store->setValue(1, 10, 5);
    EXPECT_EQ(store->compare(0, 0, 5, 1, 10), 0);
    EXPECT_EQ(store->compare(1, 0, 6, 1, 10), 0);
    EXPECT_EQ(store->compare(1, 1, 10, 3, 100), 0);
    EXPECT_EQ(store->compare(1, 6, 2000, 1, 10), 0);
    // Variable (3, 99) is still 0, which is less than 5.
    EXPECT_EQ(store->compare(3, 3, 99, 1, 10), 1);  // the last choice flag is valid
}

// Group 1 sets all of kind 3 to 1 and leaves kinds 1 and 2; group 2 zeroes kinds 1 to 3. Other
// group numbers do nothing.
TEST(VariableStoreTest, ResetGroupsTouchOnlyThePerGameKinds)
{
    auto store = makeStore();
    for (int kind = 1; kind <= 7; ++kind)
        store->setValue(kind, 50, 40 + kind);
    store->setName(0, "day one");
    store->setReadBit(1, 1);

    store->resetGroup(1);
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_EQ(store->getValue(3, i), 1) << i;
    EXPECT_EQ(store->getValue(1, 50), 41);
    EXPECT_EQ(store->getValue(2, 50), 42);

    store->resetGroup(2);
    for (int kind = 1; kind <= 3; ++kind)
        for (int32_t i = 0; store->getValue(kind, i) != -1; ++i)
            ASSERT_EQ(store->getValue(kind, i), 0) << kind << "/" << i;
    for (int kind = 4; kind <= 7; ++kind)
        EXPECT_EQ(store->getValue(kind, 50), 40 + kind);
    EXPECT_STREQ(store->slotTexts[0], "day one");
    EXPECT_EQ(store->isRead(1, 1), 1);

    std::vector<uint8_t> before = allKinds(*store);
    store->resetGroup(0);
    store->resetGroup(3);
    EXPECT_EQ(allKinds(*store), before);
}

// Something is set in each per-game and system area, including the very last read bit, so a clear
// that ends early fails.
TEST(VariableStoreTest, ClearZeroesBothParts)
{
    auto store = makeStore();
    for (int kind = 1; kind <= 7; ++kind)
        store->setValue(kind, 0, 1);
    store->setName(1, "x");
    store->saveTime.wYear = 2024;
    store->setReadBit(1999, 4095);
    store->clear();
    for (uint8_t b : allKinds(*store))
        ASSERT_EQ(b, 0);
    EXPECT_EQ(store->slotTexts[1][0], 0);
    EXPECT_EQ(store->saveTime.wYear, 0);
    EXPECT_EQ(readBitsSet(*store), 0);
}

// Eight records share a byte: record 9 is bit 9 % 8 = 1 of byte 9 / 8 = 1, hence 0x02. Record 8
// lies in the same byte, and rows 1 and 3 are the neighbours; all three must stay unread.
TEST(VariableStoreTest, ReadBitsArePerScriptRowAndRecord)
{
    auto store = makeStore();
    EXPECT_EQ(store->isRead(2, 9), 0);
    EXPECT_EQ(store->setReadBit(2, 9), 1);
    EXPECT_EQ(store->isRead(2, 9), 1);
    EXPECT_EQ(store->readBits[2][1], 0x02);  // bit 1 of byte 2 x 512 + 1
    EXPECT_EQ(readBitsSet(*store), 1);
    EXPECT_EQ(store->isRead(2, 8), 0);
    EXPECT_EQ(store->isRead(3, 9), 0);
    EXPECT_EQ(store->isRead(1, 9), 0);

    // The corners of the array.
    const int32_t corners[][2] = {{0, 0}, {0, 4095}, {1999, 0}, {1999, 4095}};
    for (const auto& corner : corners) {
        EXPECT_EQ(store->setReadBit(corner[0], corner[1]), 1);
        EXPECT_EQ(store->isRead(corner[0], corner[1]), 1);
    }
    EXPECT_EQ(store->readBits[0][0], 0x01);
    // Record 4095 is bit 7 of byte 511, the last of its row.
    EXPECT_EQ(store->readBits[1999][511], 0x80);
    // The earlier mark and four corners, each in a byte of its own.
    EXPECT_EQ(readBitsSet(*store), 5);
}

// Record 4096 of row 0 would be byte 512, the first byte of row 1 in the flat array, so both
// coordinates have to be checked on their own.
TEST(VariableStoreTest, ReadBitsOutsideTheArrayAreUnreadAndNeverWritten)
{
    auto store = makeStore();
    std::vector<uint8_t> before = allKinds(*store);
    const int32_t outside[][2] = {{2000, 0}, {65535, 0}, {-1, 0}, {0, 4096}, {0, -1}, {5, 100000}};
    for (const auto& mark : outside) {
        SCOPED_TRACE(testing::Message() << mark[0] << "/" << mark[1]);
        EXPECT_EQ(store->setReadBit(mark[0], mark[1]), 0);
        EXPECT_EQ(store->isRead(mark[0], mark[1]), 0);
    }
    EXPECT_EQ(readBitsSet(*store), 0);
    EXPECT_EQ(allKinds(*store), before);
}

TEST(VariableStoreTest, SetNameCopiesAtMost63BytesOnACharacterBoundary)
{
    auto store = makeStore();
    store->setName(0, "first");
    store->setName(1, "second");
    store->setName(2, "ignored");
    store->setName(-1, "ignored");
    EXPECT_STREQ(store->slotTexts[0], "first");
    EXPECT_STREQ(store->slotTexts[1], "second");

    // Variable (1, 0) follows directly after the second text in the per-game layout, so text
    // running over its field would show here.
    store->setValue(1, 0, 77);
    store->setName(1, std::string(100, 'a').c_str());
    EXPECT_EQ(std::string(store->slotTexts[1]), std::string(63, 'a'));
    EXPECT_EQ(store->getValue(1, 0), 77);

    // A double-byte character that would end at byte 64 is left out whole.
    std::string text = std::string(62, 'b') + "あい";
    store->setName(0, text.c_str());
    EXPECT_EQ(std::string(store->slotTexts[0]), std::string(62, 'b'));
    text = std::string(61, 'c') + "あ";
    store->setName(0, text.c_str());
    EXPECT_EQ(std::string(store->slotTexts[0]), text);
}

// Offsets: time 0, texts 16 and 80, kind 1 at 144, kind 2 at 400, kind 3 at 656. With its 100
// bytes the block ends at 756.
TEST(VariableStoreTest, GamePartLayout)
{
    auto store = makeStore();
    store->saveTime = {2024, 12, 3, 18, 22, 8, 51, 999};
    store->setName(0, "text0");
    store->setName(1, "text1");
    store->setValue(1, 0, 1);
    store->setValue(1, 255, 2);
    store->setValue(2, 0, 3);
    store->setValue(2, 255, 4);
    store->setValue(3, 0, 5);
    store->setValue(3, 99, 6);
    store->setValue(4, 0, 7);  // system part: not in this block

    // The filler is neither 0 nor an expected value, so a byte that was never written stands out.
    std::vector<uint8_t> block(VariableStore::GamePartSize, 0xEE);
    ASSERT_EQ(store->writeGamePart(block.data(), (uint32_t)block.size()), 1);
    EXPECT_EQ(block.size(), 756u);
    // Eight 16-bit fields, low byte first: 2024 is 0x07E8 and 999 is 0x03E7. The day of the week,
    // 3, stands before the day, 18.
    const uint8_t time[16] = {0xE8, 0x07, 12, 0, 3, 0, 18, 0, 22, 0, 8, 0, 51, 0, 0xE7, 0x03};
    EXPECT_EQ(std::memcmp(block.data(), time, 16), 0);
    EXPECT_STREQ((const char*)&block[16], "text0");
    EXPECT_EQ(block[16 + 63], 0);
    EXPECT_STREQ((const char*)&block[80], "text1");
    EXPECT_EQ(block[144], 1);
    EXPECT_EQ(block[144 + 255], 2);
    EXPECT_EQ(block[400], 3);
    EXPECT_EQ(block[400 + 255], 4);
    EXPECT_EQ(block[656], 5);
    EXPECT_EQ(block[656 + 99], 6);
    int nonzero = 0;
    for (size_t i = 144; i < block.size(); ++i)
        nonzero += block[i] != 0;
    // Six values were set in kinds 1 to 3; a seventh non-zero byte would be the system variable or
    // leftover filler.
    EXPECT_EQ(nonzero, 6);

    auto loaded = makeStore();
    loaded->setValue(4, 0, 9);
    loaded->setReadBit(4, 4);
    ASSERT_EQ(loaded->readGamePart(block.data(), (uint32_t)block.size()), 1);
    // Loading into a second store and writing again must give the same bytes, so nothing is lost
    // on either way.
    std::vector<uint8_t> again(VariableStore::GamePartSize);
    loaded->writeGamePart(again.data(), (uint32_t)again.size());
    EXPECT_EQ(again, block);
    EXPECT_EQ(loaded->saveTime.wMilliseconds, 999);
    // Loading a game leaves the global part alone.
    EXPECT_EQ(loaded->getValue(4, 0), 9);
    EXPECT_EQ(loaded->isRead(4, 4), 1);
}

// Offsets: kind 4 at 0, kind 5 at 256, kind 6 at 512, kind 7 at 2512, read marks at 4512. The
// marks take 2000 rows of 512 bytes, so the block ends at 4512 + 1024000 = 1028512.
TEST(VariableStoreTest, SystemPartLayout)
{
    auto store = makeStore();
    store->setValue(4, 0, 1);
    store->setValue(4, 255, 2);
    store->setValue(5, 104, 3);
    store->setValue(6, 0, 4);
    store->setValue(6, 1999, 5);
    store->setValue(7, 0, 6);
    store->setValue(7, 1999, 7);
    store->setReadBit(0, 0);
    store->setReadBit(2, 9);
    store->setReadBit(1999, 4095);
    store->setValue(1, 0, 8);  // per-game part: not in this block

    std::vector<uint8_t> block(VariableStore::SystemPartSize, 0xEE);
    ASSERT_EQ(store->writeSystemPart(block.data(), (uint32_t)block.size()), 1);
    EXPECT_EQ(block.size(), 1028512u);
    const struct {
        size_t offset;
        uint8_t value;
    } expected[] = {{0, 1},    {255, 2},    {256 + 104, 3},          {512, 4},
                    {2511, 5}, {2512, 6},   {4511, 7},               {4512, 0x01},
                    {4512 + 2 * 512 + 1, 0x02}, {1028511, 0x80}};
    for (const auto& e : expected)
        EXPECT_EQ(block[e.offset], e.value) << e.offset;
    int nonzero = 0;
    for (uint8_t b : block)
        nonzero += b != 0;
    // Seven variables and three read marks; the 8 in variable (1, 0) must not appear.
    EXPECT_EQ(nonzero, 10);

    auto loaded = makeStore();
    // Per-game state set beforehand, which loading the system block has to leave alone.
    loaded->setValue(1, 0, 9);
    loaded->setName(0, "kept");
    ASSERT_EQ(loaded->readSystemPart(block.data(), (uint32_t)block.size()), 1);
    std::vector<uint8_t> again(VariableStore::SystemPartSize);
    loaded->writeSystemPart(again.data(), (uint32_t)again.size());
    EXPECT_EQ(again, block);
    EXPECT_EQ(loaded->isRead(2, 9), 1);
    EXPECT_EQ(loaded->isRead(2, 8), 0);
    EXPECT_EQ(loaded->getValue(1, 0), 9);
    EXPECT_STREQ(loaded->slotTexts[0], "kept");
}

// Both buffers are one byte too short. The 0xAA filler works both ways: a partial write would
// change its first byte, and a partial read would bring 0xAA into the variables or the time. A
// null buffer is refused even when the size given is right.
TEST(VariableStoreTest, ShortBuffersAreRefusedAndTouchNothing)
{
    auto store = makeStore();
    store->setValue(1, 0, 5);
    store->setValue(4, 0, 6);
    std::vector<uint8_t> game(VariableStore::GamePartSize - 1, 0xAA);
    std::vector<uint8_t> system(VariableStore::SystemPartSize - 1, 0xAA);
    EXPECT_EQ(store->writeGamePart(game.data(), (uint32_t)game.size()), 0);
    EXPECT_EQ(store->writeSystemPart(system.data(), (uint32_t)system.size()), 0);
    EXPECT_EQ(game[0], 0xAA);
    EXPECT_EQ(system[0], 0xAA);
    EXPECT_EQ(store->readGamePart(game.data(), (uint32_t)game.size()), 0);
    EXPECT_EQ(store->readSystemPart(system.data(), (uint32_t)system.size()), 0);
    EXPECT_EQ(store->readGamePart(nullptr, VariableStore::GamePartSize), 0);
    EXPECT_EQ(store->getValue(1, 0), 5);
    EXPECT_EQ(store->getValue(4, 0), 6);
    EXPECT_EQ(store->saveTime.wYear, 0);
}

// No field in this block has a terminator. Reading sets one in the last of each text's 64 bytes,
// without which the first text would run on into the second and then into the variables. The
// variables themselves are taken as they are.
TEST(VariableStoreTest, UnterminatedSlotTextsFromAFileAreCut)
{
    std::vector<uint8_t> block(VariableStore::GamePartSize, 'z');
    auto store = makeStore();
    ASSERT_EQ(store->readGamePart(block.data(), (uint32_t)block.size()), 1);
    EXPECT_EQ(std::strlen(store->slotTexts[0]), 63u);
    EXPECT_EQ(std::strlen(store->slotTexts[1]), 63u);
    EXPECT_EQ(store->getValue(1, 0), 'z');
}
