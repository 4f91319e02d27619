// Laying message text out into lines by a row of cell kinds and the rules of
// Japanese line breaking; shared by the message window and the card game's box.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/text/backlog_entry.h"

// Fills the ten lines of `lines` (cleared first) from the text; the result is the number of
// lines used, the last one counting even when empty. A page ends after ten
// lines and a line after 99 bytes, whatever the cells allow.
int layoutMessageText(const uint8_t* cellTypes, const char* text, char lines[][BacklogEntry::LineSize]);

// Copies whole Shift-JIS characters while they fit with the terminator; 1
// when the whole text fitted, 0 when it was cut.
int copyWholeChars(char* output, size_t outputSize, const char* text);

// Replaces every occurrence of the token that starts on a character boundary;
// 1 when at least one was replaced. A result that would not fit the buffer
// leaves the text unchanged and returns 0.
int replaceToken(char* text, size_t textSize, const char* token, const char* replacement);
