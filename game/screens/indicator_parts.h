// What the calendar and navi indicators share: the 500 ms alpha fade, the
// picture name, and the little-endian fields of their saved blocks.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/graphics/sprite.h"

constexpr uint32_t IndicatorFadeMs = 500;
constexpr int IndicatorNameSize = 32;

// Puts the sprite at (x, y) with alpha `from` (rectangles kept) and starts the
// fade to `to` at `now`.
void startIndicatorFade(Sprite& sprite, int16_t x, int16_t y, float from, float to, uint32_t now);
// While `animating`: animates the sprite; at the end clears `animating` and
// `hiding`, and returns 1 when the fade that ended was a fade-out.
int stepIndicatorFade(Sprite& sprite, uint32_t now, uint32_t* animating, uint32_t* hiding);

// 1 when a picture name fits its field with its terminator. A longer one is
// refused whole: cut, it could name another file.
int indicatorNameFits(const char* name);
// Copies a name that fits.
void copyIndicatorName(char (&out)[IndicatorNameSize], const char* name);
// A saved name that does not end inside its field is cut; 0 when it was.
int mendIndicatorName(char (&name)[IndicatorNameSize]);

// A texture slot from a save: the indicator's own, or 0 for none; 0 when it
// was neither.
int mendIndicatorSlot(uint32_t* slot, uint32_t own);

// One field of a saved block at its offset.
template <typename T>
void putBlockField(uint8_t* block, uint32_t offset, const T& value)
{
    std::memcpy(block + offset, &value, sizeof(T));
}

template <typename T>
void getBlockField(const uint8_t* block, uint32_t offset, T* value)
{
    std::memcpy(value, block + offset, sizeof(T));
}
