// The character viewer's lists and choices, and the picture name they compose.
#include "game/screens/chara_view_state.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/sjis.h"
#include "engine/platform/text_utils.h"

namespace {

// An index can outlast the list it was chosen in, since refilling a list does not move its index.
// Every read of a current entry passes this test first.
bool hasCurrent(const CharaViewList& list, int32_t index)
{
    return list.count > 0 && index >= 0 && index < list.count;
}

constexpr const char* ViewSection = "CHARAVIEW";
constexpr size_t ValueSize = 1024;
constexpr int MaxNumberedKey = 99;  // two-digit key numbers

// Copies at most kept bytes, never splitting a double-byte character.
void copyCut(char* out, const char* text, size_t kept)
{
    // The output needs kept + 1 bytes. With kept at 31 and 30 bytes taken, a double-byte character
    // would end at 32, so the copy stops at 30.
    size_t length = 0;
    while (text[length] != '\0') {
        const size_t next = length + (size_t)sjisCharLength(text + length);
        if (next > kept)
            break;
        length = next;
    }
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// A number above the signed range turns negative here, which allocate refuses like any count below
// 1.
int32_t fieldInt(const char* text, uint32_t index)
{
    uint32_t value = 0;
    getFieldNumber(text, index, ',', &value);
    return (int32_t)value;
}

// The part names of "CharaFileList", by part number.
constexpr const char* PartNames[] = {"CharaName", "CharaCostume", "CharaPose", "CharaUp", "CharaExpression"};
constexpr int PartTotal = 5;
// The list that supplies each part's fragment.
constexpr int PartList[PartTotal] = {CharaListCharacter, CharaListCostume, CharaListPose, CharaListCloseUp,
                                     CharaListExpression};

}  // namespace

CharaViewList::~CharaViewList()
{
    free();
}

int CharaViewList::allocate(int32_t newCount)
{
    // The old entries go before the count is checked, so a refused count leaves an empty list
    // rather than the previous one.
    free();
    if (newCount < 1 || newCount > MaxCount)
        return 0;
    entries = new CharaViewEntry[(size_t)newCount]();
    count = newCount;
    return 1;
}

void CharaViewList::free()
{
    delete[] entries;
    entries = nullptr;
    count = 0;
}

int CharaViewList::setLabel(int32_t i, const char* text)
{
    if (i < 0 || i >= count || text == nullptr)
        return 0;
    copyCut(entries[i].label, text, CharaViewEntry::LabelKept);
    return 1;
}

int CharaViewList::setFragment(int32_t i, const char* text)
{
    if (i < 0 || i >= count || text == nullptr)
        return 0;
    copyCut(entries[i].fragment, text, CharaViewEntry::FragmentKept);
    return 1;
}

int CharaViewList::setLabels(const char* commaList)
{
    if (commaList == nullptr)
        return 0;
    char field[ValueSize];
    // The list's own count, not the number of commas, decides how many fields are asked for.
    for (int32_t i = 0; i < count; ++i) {
        getField(commaList, (uint32_t)i, ',', field, sizeof field);
        setLabel(i, field);
    }
    return 1;
}

int CharaViewList::setFragments(const char* commaList)
{
    if (commaList == nullptr)
        return 0;
    char field[ValueSize];
    for (int32_t i = 0; i < count; ++i) {
        getField(commaList, (uint32_t)i, ',', field, sizeof field);
        setFragment(i, field);
    }
    return 1;
}

int CharaViewList::load(int32_t newCount, const char* labels, const char* fragments)
{
    // Clearing comes first, so every failure below leaves the list empty. Both texts must hold
    // something, as an entry needs a label to show and a fragment for the file name.
    free();
    if (labels == nullptr || labels[0] == '\0' || fragments == nullptr || fragments[0] == '\0')
        return 0;
    if (!allocate(newCount))
        return 0;
    setLabels(labels);
    setFragments(fragments);
    return 1;
}

CharaViewState::CharaViewState()
{
    reset();
}

void CharaViewState::reset()
{
    for (CharaViewList& list : lists)
        list.free();
    for (int32_t& index : indices)
        index = 0;
    recenter = 1;
    fontSize = DefaultFontSize;
    // The configuration path goes too, so it has to be set again before loadLists can be retried
    // after a reset.
    config.path[0] = '\0';
    config.startOffset = 0;
    config.entrySize = 0;
    // Until a character's CharaFileList says otherwise, place n takes part n.
    for (int i = 0; i < PlaceCount; ++i)
        partOrder[i] = i;
    partCount = 5;
    interfaceHidden = 0;
    heldAction = 0;
}

// A key that is present but empty counts as missing.
int CharaViewState::readText(const char* section, const char* key, char* out, size_t size)
{
    return config.getString(section, key, out, size) && out[0] != '\0';
}

void CharaViewState::characterSection(char* out, size_t size) const
{
    // A cut name would name another section: none rather than that.
    if (std::snprintf(out, size, "CHARA%02d", (int)indices[CharaListCharacter] + 1) >= (int)size)
        out[0] = '\0';
}

// Backgrounds are optional, but without a character count and the character names the load fails.
int CharaViewState::loadLists()
{
    char value[ValueSize];
    if (!readText(ViewSection, "BGStat", value, sizeof value))
        return 0;
    // The backgrounds fill from BG01 on, passing over missing keys; the list
    // holds what was found when the keys run out before the count.
    CharaViewList& backgrounds = lists[CharaListBackground];
    if (backgrounds.allocate(fieldInt(value, 0))) {
        int32_t filled = 0;
        for (int n = 1; n <= MaxNumberedKey && filled < backgrounds.count; ++n) {
            char key[8];
            std::snprintf(key, sizeof key, "BG%02d", n);
            if (!readText("BG", key, value, sizeof value))
                continue;
            char field[ValueSize];
            getField(value, 0, ',', field, sizeof field);
            backgrounds.setFragment(filled, field);
            getField(value, 1, ',', field, sizeof field);
            backgrounds.setLabel(filled, field);
            ++filled;
        }
        // Lowering the count hides the unfilled tail. The array keeps its allocated size, which
        // delete[] does not need to be told. With a count of 5 and three keys found, entries 0 to
        // 2 remain.
        if (filled == 0)
            backgrounds.free();
        else
            backgrounds.count = filled;
    }

    CharaViewList& characters = lists[CharaListCharacter];
    if (!readText(ViewSection, "CharaStat", value, sizeof value) || !characters.allocate(fieldInt(value, 0)) ||
        !readText(ViewSection, "CharaName", value, sizeof value)) {
        // This also drops the backgrounds already read, so a failure here leaves no half-loaded
        // state.
        reset();
        return 0;
    }
    characters.setLabels(value);
    for (int32_t k = 0; k < characters.count; ++k) {
        char section[16];
        // Sections count from 1, as in characterSection: index 0 reads CHARA01.
        std::snprintf(section, sizeof section, "CHARA%02d", (int)k + 1);
        if (readText(section, "CharaName", value, sizeof value))
            characters.setFragment(k, value);
    }

    uint32_t size = 0;
    // The upper bound is compared unsigned, before the cast, so a huge value falls back to the
    // default instead of turning negative. A missing key leaves fontSize alone.
    if (config.getInt(ViewSection, "FontSize", &size))
        fontSize = size >= 1 && size <= (uint32_t)MaxFontSize ? (int32_t)size : DefaultFontSize;
    return 1;
}

void CharaViewState::loadPart(const char* section, int list, const char* countKey, const char* labelKey,
                              const char* fragmentKey)
{
    // A character without this part leaves the list empty, not the previous character's.
    lists[list].free();
    char value[ValueSize];
    if (!readText(section, countKey, value, sizeof value))
        return;
    const int32_t count = fieldInt(value, 0);
    if (count == 0)
        return;
    char labels[ValueSize], fragments[ValueSize];
    // Both texts are read before the list is filled; if either is missing, the list stays as
    // emptied above.
    if (readText(section, labelKey, labels, sizeof labels) && readText(section, fragmentKey, fragments, sizeof fragments))
        lists[list].load(count, labels, fragments);
}

// Works from the current character and pose indices, so the caller must settle both before
// calling.
void CharaViewState::loadCharacterParts()
{
    char section[16];
    characterSection(section, sizeof section);
    char value[ValueSize];
    if (readText(section, "CharaFileList", value, sizeof value)) {
        // Two commas mean three places. The cap keeps the loop below inside partOrder when the
        // text names more.
        const uint32_t fields = countChar(value, ',') + 1;
        partCount = fields < (uint32_t)PlaceCount ? (int32_t)fields : PlaceCount;
        for (int32_t place = 0; place < partCount; ++place) {
            char field[ValueSize];
            getField(value, (uint32_t)place, ',', field, sizeof field);
            for (int part = 0; part < PartTotal; ++part) {
                if (std::strcmp(field, PartNames[part]) == 0)
                    partOrder[place] = part;
            }
        }
    }
    loadPart(section, CharaListCostume, "CharaCostume", "CharaCostumeName", "CharaCostumeList");
    loadPart(section, CharaListPose, "CharaPose", "CharaPoseName", "CharaPoseList");
    loadPart(section, CharaListCloseUp, "CharaUp", "CharaUpName", "CharaUpList");
    loadExpressions();
}

// Expressions are stored per pose, so they must be read again whenever the pose index changes.
// Pose index 1 reads CharaExpressionP02 and its two companion keys.
void CharaViewState::loadExpressions()
{
    char section[16], countKey[32], labelKey[32], fragmentKey[32];
    characterSection(section, sizeof section);
    const int pose = (int)indices[CharaListPose] + 1;
    std::snprintf(countKey, sizeof countKey, "CharaExpressionP%02d", pose);
    std::snprintf(labelKey, sizeof labelKey, "CharaExpressionNameP%02d", pose);
    std::snprintf(fragmentKey, sizeof fragmentKey, "CharaExpressionListP%02d", pose);
    loadPart(section, CharaListExpression, countKey, labelKey, fragmentKey);
}

// Moves an index and wraps at the ends: in a list of 4, 3 + 1 gives 0 and 0 - 1 gives 3. A larger
// overshoot also lands on the end, not on a remainder. A delta of 0 pulls an index that no longer
// fits back to 0 but still returns 0.
int CharaViewState::step(int list, int delta)
{
    const int32_t count = lists[list].count;
    if (count <= 0)
        return 0;
    int32_t index = indices[list] + delta;
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;
    indices[list] = index;
    return delta != 0;
}

int CharaViewState::stepBackground(int delta)
{
    return step(CharaListBackground, delta);
}

int CharaViewState::stepCharacter(int delta)
{
    if (!step(CharaListCharacter, delta))
        return 0;
    // The indices are cleared before the parts load, because loadExpressions builds its keys from
    // the pose index. The loop relies on the character's own lists being numbered from
    // CharaListCostume up.
    for (int list = CharaListCostume; list < CharaListCount; ++list)
        indices[list] = 0;
    loadCharacterParts();
    interfaceHidden = 0;
    heldAction = 0;
    recenter = 1;
    return 1;
}

int CharaViewState::stepCostume(int delta)
{
    return step(CharaListCostume, delta);
}

int CharaViewState::stepPose(int delta)
{
    if (!step(CharaListPose, delta))
        return 0;
    // The new pose may have fewer expressions, so the lists are refilled first and the zero steps
    // then bring the indices into range. A choice that still fits is kept.
    loadExpressions();
    step(CharaListCloseUp, 0);
    step(CharaListExpression, 0);
    return 1;
}

int CharaViewState::stepCloseUp(int delta)
{
    return step(CharaListCloseUp, delta);
}

int CharaViewState::stepExpression(int delta)
{
    return step(CharaListExpression, delta);
}

// Joins the current fragments in partOrder: parts 0, 1 and 4 holding "ab", "01" and "c" give
// "ab01c". The name grows in a local buffer and is copied out only when complete, so a failure
// leaves an empty string. The output must have room for NameSize bytes.
int CharaViewState::composeFileName(char* out) const
{
    out[0] = '\0';
    // These three lists are required even when partOrder does not place them; pose and close-up
    // matter only where they are placed.
    if (lists[CharaListCharacter].count <= 0 || lists[CharaListCostume].count <= 0 ||
        lists[CharaListExpression].count <= 0)
        return 0;
    char name[NameSize];
    size_t length = 0;
    for (int32_t place = 0; place < partCount; ++place) {
        const int32_t part = partOrder[place];
        if (part < 0 || part >= PartTotal)
            return 0;
        const int list = PartList[part];
        if (!hasCurrent(lists[list], indices[list]))
            return 0;
        const char* fragment = lists[list].entries[indices[list]].fragment;
        const size_t piece = std::strlen(fragment);
        // Equality is refused as well, since the terminator needs the last byte.
        if (length + piece >= sizeof name)
            return 0;
        std::memcpy(name + length, fragment, piece);
        length += piece;
    }
    name[length] = '\0';
    std::memcpy(out, name, length + 1);
    return 1;
}

int CharaViewState::backgroundFileName(char* out, size_t size) const
{
    const CharaViewList& list = lists[CharaListBackground];
    if (size == 0)
        return 0;
    out[0] = '\0';
    if (!hasCurrent(list, indices[CharaListBackground]))
        return 0;
    // A fragment longer than the output is cut, and the call still returns 1.
    std::snprintf(out, size, "%s", list.entries[indices[CharaListBackground]].fragment);
    return 1;
}

int CharaViewState::currentLabel(int list, char* out, size_t size) const
{
    if (size == 0)
        return 0;
    out[0] = '\0';
    // The list number is checked first, because it indexes both lists and indices in the last
    // test.
    if (list < 0 || list >= CharaListCount || !hasCurrent(lists[list], indices[list]))
        return 0;
    std::snprintf(out, size, "%s", lists[list].entries[indices[list]].label);
    return 1;
}
