/*
 * Parses decimal and hexadecimal text into 32-bit integers and supplies small arithmetic helpers.
 * parseNumber picks the base from the first two bytes and hands over to parseHex or atoi32, which
 * share readSign for leading space and sign. Both accumulate in 64 bits and pin the value once it
 * leaves the range, so a long run of digits cannot overflow.
 */
#include "engine/platform/number_utils.h"

#include <algorithm>

namespace {

int isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Skips white space and a sign; returns 1 for a minus.
int readSign(const char** text)
{
    while (isSpace(**text))
        ++*text;
    int negative = 0;
    if (**text == '-' || **text == '+') {
        negative = **text == '-';
        ++*text;
    }
    return negative;
}

uint32_t parseHex(const char* text)
{
    int negative = readSign(&text);
    // strtol in base 16 takes its own optional prefix.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hexDigit(text[2]) >= 0)
        text += 2;
    uint64_t value = 0;
    for (; hexDigit(*text) >= 0; ++text) {
        value = value * 16 + (uint64_t)hexDigit(*text);
        // A ninth significant digit passes the limit; the pinned value times 16 passes it again,
        // so further digits change nothing.
        if (value > 0xFFFFFFFFull)
            value = 0x100000000ull;  // stays saturated
    }
    uint32_t result = value > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)value;
    // The minus works modulo 2^32: "0x-1" gives 0xFFFFFFFF.
    return negative ? 0u - result : result;
}

}  // namespace

int32_t atoi32(const char* text)
{
    int negative = readSign(&text);
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // The cap is one above INT32_MAX so that "-2147483648" comes out exactly; a positive value
        // is cut to INT32_MAX on return.
        if (value > 0x80000000ll)
            value = 0x80000000ll;
    }
    if (negative)
        return (int32_t)(-value);
    return value > 0x7FFFFFFFll ? INT32_MAX : (int32_t)value;
}

int parseNumber(const char* text, uint32_t* output)
{
    if (text == nullptr || output == nullptr)
        return 0;
    if ((text[0] == '0') && (text[1] == 'x' || text[1] == 'X'))
        *output = parseHex(text + 2);
    else
        *output = (uint32_t)atoi32(text);
    return 1;
}

int32_t absValue(int32_t x)
{
    // Through unsigned arithmetic so that the most negative value stays itself.
    return x < 0 ? (int32_t)(0u - (uint32_t)x) : x;
}

int32_t clampedSum(int64_t a, int64_t b, int64_t c)
{
    return (int32_t)std::clamp(a + b + c, (int64_t)INT32_MIN, (int64_t)INT32_MAX);
}

int32_t square(int32_t x)
{
    // Unsigned multiplication wraps instead of overflowing: 65536 gives 0.
    return (int32_t)((uint32_t)x * (uint32_t)x);
}

double degToRad(float degrees)
{
    return (double)degrees * 3.141592653589793 * 0.005555555555555556;
}

// The result is not capped: start 0, duration 100 and now 150 give 1.5.
double fractionOf(uint32_t start, uint32_t duration, uint32_t now)
{
    if (duration == 0)
        return 1.0;
    // The clock wraps every 49.7 days: the elapsed time is the unsigned difference.
    return (double)(uint32_t)(now - start) / (double)duration;
}
