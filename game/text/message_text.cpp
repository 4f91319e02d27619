// The page of the message window: name tokens replaced, the text broken into
// lines by the cell layout, and typed out a step per frame.
#include "game/text/message_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/platform/debug_print.h"
#include "engine/platform/sjis.h"
#include "game/text/message_window.h"

namespace {

// The byte held back stays zero from the initial clearing and terminates the line; append writes
// no terminator itself.
constexpr int MaxLineBytes = BacklogEntry::LineSize - 1;
constexpr size_t TextWorkSize = 1024;  // the longest text the tokens may grow to
constexpr size_t NameWorkSize = 64;

// Openers may stand in a front cell themselves; other characters get an indent there. These
// literals must be Shift-JIS bytes, since inSet compares them with characters cut from Shift-JIS
// text.
const char* const LineOpeners[] = {"　", "「", "『", "（"};
const char* const LineEnders[] = {"」", "』", "）", "　", "、", "。", "！", "？", "゛", "っ",
                                  "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "ゃ", "ゅ", "ょ", "～", "ー"};
const char* const ClosingBrackets[] = {"」", "』", "）"};
// Entry i stands for names[i], so the order here must match the order of the names.
const char* const NameTokens[MessageWindow::TokenCount] = {"＄α", "＄β", "＄γ", "＄δ", "＄ε"};
const char IndentSpace[] = "　";

// Pixels of line width revealed per frame, by text speed; the last speed types the page at once.
const uint16_t TypingSteps[MessageWindow::MaxTextSpeed] = {1, 4, 8, 32};

template <size_t N>
bool inSet(const char* character, const char* const (&set)[N])
{
    for (const char* member : set)
        if (std::strcmp(character, member) == 0)
            return true;
    return false;
}

// Write position within the page. length counts the bytes stored and cell the place in the row of
// cell kinds; append moves only length, and the caller moves cell once it knows how far.
class LineWriter {
public:
    explicit LineWriter(char (*lines)[BacklogEntry::LineSize]) : lines(lines) {}

    // Bytes go in only while the line keeps room for its terminator.
    bool append(const char* bytes, int count)
    {
        if (length + count > MaxLineBytes)
            return false;
        std::memcpy(lines[line] + length, bytes, (size_t)count);
        length += count;
        return true;
    }

    // false once the page has no line left.
    bool newLine()
    {
        if (line + 1 >= BacklogEntry::LineCount)
            return false;
        ++line;
        length = 0;
        cell = 0;
        return true;
    }

    char (*lines)[BacklogEntry::LineSize];
    int line = 0;
    int length = 0;
    int cell = 0;
};

}  // namespace

int copyWholeChars(char* output, size_t outputSize, const char* text)
{
    if (output == nullptr || outputSize == 0)
        return 0;
    size_t used = 0;
    const char* read = text ? text : "";
    while (*read) {
        const int length = sjisCharLength(read);
        // The >= keeps a byte for the terminator: two two-byte characters into a 4-byte buffer
        // store only the first and return 0.
        if (used + (size_t)length >= outputSize)
            break;
        std::memcpy(output + used, read, (size_t)length);
        used += (size_t)length;
        read += length;
    }
    output[used] = '\0';
    return *read == '\0';
}

// The result is built apart from the text, so an inserted name is not searched again for the same
// token. The token must not be empty, because the read position advances by its length.
int replaceToken(char* text, size_t textSize, const char* token, const char* replacement)
{
    const size_t tokenLength = std::strlen(token);
    std::string result;
    int replaced = 0;
    const char* read = text;
    while (*read) {
        if (std::strncmp(read, token, tokenLength) == 0) {
            result.append(replacement);
            read += tokenLength;
            replaced = 1;
            continue;
        }
        // Stepping by whole characters keeps a token from matching at the second byte of a
        // two-byte character.
        const int length = sjisCharLength(read);
        result.append(read, (size_t)length);
        read += length;
    }
    if (!replaced || result.size() >= textSize)
        return 0;
    std::memcpy(text, result.c_str(), result.size() + 1);
    return 1;
}

// Each character is held in pending until a cell accepts it; a refusal starts a new line and tries
// the same character there. With 2 front, 50 body, 2 back and 2 bracket cells, an ordinary
// two-byte character first gets an indent in cells 0-1, then 25 characters fill cells 2-51. Cells
// 52-53 take only a line ender and 54-55 only a closing bracket; anything else wraps.
int layoutMessageText(const uint8_t* cellTypes, const char* text, char lines[][BacklogEntry::LineSize])
{
    std::memset(lines, 0, sizeof(char[BacklogEntry::LineCount][BacklogEntry::LineSize]));
    LineWriter out(lines);
    const char* read = text;
    char pending[3] = {};
    int pendingLength = 0;
    while (*read) {
        if (pendingLength == 0) {
            // Tested only at the start of a character, so a backslash byte that is the second half
            // of a Shift-JIS character is not taken for a break.
            if (read[0] == '\\' && read[1] == 'n') {
                read += 2;
                if (!out.newLine())
                    break;
                continue;
            }
            pendingLength = sjisCharLength(read);
            std::memcpy(pending, read, (size_t)pendingLength);
            pending[pendingLength] = '\0';
        }
        const uint8_t kind = out.cell < MessageWindow::CellSlots ? cellTypes[out.cell] : (uint8_t)CellBeyond;
        bool fits = false;
        switch (kind) {
        case CellBody:
            fits = true;
            break;
        case CellFront:
            if (inSet(pending, LineOpeners)) {
                fits = true;
            } else if (out.append(IndentSpace, 2)) {
                // Only the cell moves on; the character stays pending and is tried again behind
                // the indent.
                out.cell += pendingLength;
                continue;
            }
            break;
        case CellBack:
            fits = inSet(pending, LineEnders);
            break;
        case CellBracket:
            fits = inSet(pending, ClosingBrackets);
            break;
        default:
            break;
        }
        // A full line is treated like a refusing cell: when append fails, the character stays
        // pending and moves to the next line.
        if (fits && out.append(pending, pendingLength)) {
            out.cell += pendingLength;
            read += pendingLength;
            pendingLength = 0;
        } else if (!out.newLine()) {
            break;
        }
    }
    if (*read)
        debugPrintf("message text cut after %d lines\n", BacklogEntry::LineCount);
    return out.line + 1;
}

// typingLine -1 makes pageComplete true. The old lineWidth and lineTyped values may stay, since
// lineCount 0 keeps them from being read.
void MessageWindow::clear()
{
    page.clear();
    lineCount = 0;
    typingLine = -1;
    revealWidth = 0;
    revealY = 0;
    revealTyped = 0;
    revealHeight = 0;
    windowVisible = 0;
}

// With all three parts empty the current page stays untouched and the result is 0. A name or voice
// without text replaces the page but counts as complete at once, as typingLine stays -1.
int MessageWindow::setMessage(const char* text, const char* name, const char* voice)
{
    const bool hasText = text && *text;
    const bool hasName = name && *name;
    const bool hasVoice = voice && *voice;
    if (!hasText && !hasName && !hasVoice)
        return 0;
    clear();

    // The caller's buffers are left alone: the tokens grow the text in a work copy.
    char work[TextWorkSize];
    char speaker[NameWorkSize];
    copyWholeChars(work, sizeof work, hasText ? text : "");
    copyWholeChars(speaker, sizeof speaker, hasName ? name : "");
    bool alternativeVoice = false;
    for (int i = 0; i < TokenCount; ++i) {
        if (hasName)
            replaceToken(speaker, sizeof speaker, NameTokens[i], names[i]);
        // The replacement must come before the nameChanged test: the other way round, tokens of
        // unchanged names would stay in the text. Only a changed name used in the text, not in the
        // speaker, selects the alternative voice.
        if (hasText && replaceToken(work, sizeof work, NameTokens[i], names[i]) && nameChanged[i] == 1)
            alternativeVoice = true;
    }
    if (hasName)
        copyWholeChars(page.speaker, sizeof page.speaker, speaker);
    if (hasVoice) {
        // A cut name would play another recording: a voice that does not fit is left out.
        const size_t room = sizeof page.voice - 1 - (alternativeVoice ? 1 : 0);
        // The field takes 19 characters, or 18 when the "x" has to follow.
        if (std::strlen(voice) <= room) {
            std::strcpy(page.voice, voice);
            if (alternativeVoice)
                std::strcat(page.voice, "x");
        } else {
            debugPrintf("voice name too long: %s\n", voice);
        }
    }
    if (!hasText)
        return 1;

    lineCount = (uint16_t)layoutMessageText(cellTypes, work, page.lines);
    typingLine = 0;
    // One byte is half a font size wide: at font 24 a line of ten two-byte characters is 20 * 12 =
    // 240 pixels. The width is capped because lineWidth holds 16 bits.
    const uint32_t cellWidth = textFont / 2u;
    for (int i = 0; i < lineCount; ++i) {
        lineWidth[i] = (uint16_t)std::min<uint32_t>(std::strlen(page.lines[i]) * cellWidth, 0xFFFF);
        lineTyped[i] = 0;
    }
    revealWidth = revealY = revealTyped = revealHeight = 0;
    return 1;
}

// Returns 1 only if the page was complete before the call; the call that finishes it still returns
// 0.
int MessageWindow::advanceTyping(int completeAll)
{
    if (typingLine == -1)
        return 1;
    const int lines = std::min<int>(lineCount, BacklogEntry::LineCount);
    // The speed test also guards TypingSteps, which has no entry for MaxTextSpeed.
    if (completeAll || textSpeed >= MaxTextSpeed || typingLine < 0 || typingLine >= lines) {
        revealWidth = 0;
        for (int i = 0; i < lines; ++i) {
            lineTyped[i] = lineWidth[i];
            revealWidth = std::max(revealWidth, lineWidth[i]);
        }
        revealTyped = 0;
        typingLine = -1;
        return 0;
    }
    const int line = typingLine;
    const uint32_t typed = (uint32_t)lineTyped[line] + TypingSteps[textSpeed];
    // Reaching the exact width does not close the line yet. At speed 2 a 24-pixel line shows 8, 16
    // and 24, and the fourth call moves on; an empty line takes one call.
    if (typed <= lineWidth[line]) {
        lineTyped[line] = (uint16_t)typed;
        revealTyped = (uint16_t)typed;
        revealHeight = linePitch;
        return 0;
    }
    lineTyped[line] = lineWidth[line];
    revealHeight = linePitch;
    // revealWidth grows to the widest finished line, while revealY becomes the top of the next
    // one: 36 after the first line at pitch 36.
    revealWidth = std::max(revealWidth, lineWidth[line]);
    ++typingLine;
    revealY = (uint16_t)(linePitch * typingLine);
    revealTyped = 0;
    if (typingLine == lineCount)
        typingLine = -1;
    return 0;
}
