#include "engine/graphics/sprite.h"

#include <cstdio>
#include <cstring>

namespace {

// The cel name pattern comes from script data. It may hold text, "%%" and
// one integer conversion (flags, width and precision of at most two digits,
// "h" or "hh"; an "l" is dropped since the value is 32-bit). Anything else,
// and patterns longer than `size` - 1, give 0.
int makeCelPattern(const char* pattern, char* out, size_t size, int* asUnsigned)
{
    if (strlen(pattern) >= size)
        return 0;
    int conversions = 0;
    size_t o = 0;
    const char* p = pattern;
    while (*p) {
        if (*p != '%') {
            out[o++] = *p++;
            continue;
        }
        if (p[1] == '%') {
            out[o++] = *p++;
            out[o++] = *p++;
            continue;
        }
        const char* conversionStart = p++;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
            ++p;
        for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
            if (++digits > 2)
                return 0;
        if (*p == '.') {
            ++p;
            for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
                if (++digits > 2)
                    return 0;
        }
        if (*p == 'h')
            p += p[1] == 'h' ? 2 : 1;
        size_t conversionLength = (size_t)(p - conversionStart);
        if (*p == 'l')
            ++p;
        char conversion = *p;
        if (conversion == 0 || !strchr("diuxXo", conversion) || ++conversions > 1)
            return 0;
        memcpy(out + o, conversionStart, conversionLength);
        o += conversionLength;
        out[o++] = conversion;
        *asUnsigned = conversion != 'd' && conversion != 'i';
        ++p;
    }
    out[o] = 0;
    return 1;
}

}  // namespace

int Sprite::setCelFrames(const char* pattern, int32_t first, int32_t last, int32_t endFrame, int32_t loopFrame,
                         int32_t spare, uint32_t frameDuration)
{
    celSpareIndex = (int32_t)((uint32_t)spare - 1u);
    celIndex = 0;
    int64_t count = (int64_t)last - first + 1;
    if (count > MaxCelFrames)
        count = MaxCelFrames;
    char format[256];
    int asUnsigned = 0;
    if (count < 1 || !pattern || !makeCelPattern(pattern, format, sizeof format, &asUnsigned)) {
        celLast = celEndIndex = celLoopIndex = 0;
        return 1;
    }
    for (int k = 0; k < count; ++k) {
        int32_t number = first + k;
        if (asUnsigned)
            snprintf(celFrames[k].name, sizeof celFrames[k].name, format, (unsigned)number);
        else
            snprintf(celFrames[k].name, sizeof celFrames[k].name, format, number);
        celFrames[k].duration = frameDuration;
    }
    // Frames past those just written hold an earlier animation's names.
    if (endFrame < 1 || endFrame > count)
        endFrame = (int32_t)count;
    if (loopFrame < 1 || loopFrame > endFrame)
        loopFrame = 1;
    celLast = last;
    celEndIndex = endFrame - 1;
    celLoopIndex = loopFrame - 1;
    return 1;
}

int Sprite::startCelAnimation(uint32_t now)
{
    celIndex = 0;
    celStartTime = now;
    if (celLast >= 1)
        celNextTime = now + celFrames[0].duration;
    return 1;
}

const char* Sprite::celFrameName() const
{
    return celFrames[celIndex].name;
}

void Sprite::stepCel(uint32_t now, int* result)
{
    if (celLast == 0 || now <= celNextTime)
        return;
    // From the previous deadline, one frame per call: a late frame catches up.
    if (++celIndex > celEndIndex)
        celIndex = celLoopIndex;
    celNextTime += celFrames[celIndex].duration;
    *result = AnimateCelChanged;
}
