// Counting, trimming, field splitting and replacing over byte strings
// (Shift-JIS text). Every list in the configuration and every script payload
// is taken apart with getField and its variants.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t countChar(const char* text, char byte);
// Non-overlapping occurrences, each search resuming after the previous match.
uint32_t countSubstring(const char* text, const char* pattern);

// Cuts the text at the first ";", the first "//" and the first newline, then
// strips blanks (space, tab) at both ends, in place.
void trimLine(char* text);

// Field index (from 0) of the text split at separator, trimmed like trimLine.
// The output is cleared first; 0 when the field does not exist or does not fit
// the output with its terminator. An empty field is a field (1).
int getField(const char* text, uint32_t index, char separator, char* output, size_t outputSize);
// As getField with a separator string; a text without the separator has no field at all.
int getFieldBySeparator(const char* text, uint32_t index, const char* separator, char* output,
                        size_t outputSize);
// Numeric fields leave the output untouched when the field is missing.
int getFieldNumber(const char* text, uint32_t index, char separator, uint32_t* output);
int getFieldU16(const char* text, uint32_t index, char separator, uint16_t* output);
int getFieldU32(const char* text, uint32_t index, char separator, uint32_t* output);

// Copies the first character (one or two bytes) with a terminator and returns
// its byte length; 0 for an empty text, a null output or one too small.
int copyFirstChar(const char* text, char* output, size_t outputSize);

// Replaces every occurrence of pattern in text (a buffer of textSize bytes).
// The pieces between the occurrences are trimmed like trimLine. 0, and the
// text unchanged, when the pattern does not occur or the result does not fit.
int replaceAll(char* text, size_t textSize, const char* pattern, const char* replacement);
