// Number parsing with the 32-bit integers of the data, and small arithmetic.
#pragma once

#include <cstdint>

// Decimal like atoi with a 32-bit int: leading white space, an optional sign,
// digits up to the first other byte; no digits give 0; out-of-range values
// saturate at the 32-bit limits.
int32_t atoi32(const char* text);

// "0x"/"0X" followed by hexadecimal (blanks and a sign allowed after the
// prefix), else decimal as atoi32. Hexadecimal values are taken as the 32-bit
// pattern the data means ("0xFF000000" is 0xFF000000, not a saturated value);
// values beyond 32 bits saturate at 0xFFFFFFFF. 0 for a null text or output.
int parseNumber(const char* text, uint32_t* output);

int32_t absValue(int32_t x);
// a + b + c worked out in 64 bits and held within the 32-bit range, for
// positions and offsets that come from the data and may be anything.
int32_t clampedSum(int64_t a, int64_t b, int64_t c = 0);
int32_t square(int32_t x);
double degToRad(float degrees);
// Elapsed share of a duration, now - start taken as an unsigned 32-bit
// difference (a clock that wrapped still counts on); 1.0 for a zero duration.
double fractionOf(uint32_t start, uint32_t duration, uint32_t now);
