/*
 * Scales a frame into a view without distorting it, and maps view positions back to frame pixels.
 * The rectangle from hostLetterbox is the picture that hostViewToFrame expects, so both need the
 * same frame size. Products are formed in 64 bits before they are divided.
 */
#include "host/backend/letterbox.h"

#include <cstdint>

namespace {

// Division rounding toward minus infinity, so positions left of the picture map
// to negative pixels rather than to 0.
int floorDivide(int64_t numerator, int64_t denominator)
{
    // C++ division truncates toward zero: -640 / 1440 gives 0, which the remainder test lowers to
    // -1.
    int64_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
        --quotient;
    return (int)quotient;
}

} // namespace

HostViewRect hostLetterbox(int frameWidth, int frameHeight, int viewWidth, int viewHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0 || viewWidth <= 0 || viewHeight <= 0)
        return HostViewRect{0, 0, viewWidth > 0 ? viewWidth : 0, viewHeight > 0 ? viewHeight : 0};
    int width = viewWidth;
    int height = (int)((int64_t)viewWidth * frameHeight / frameWidth);
    // A 640x480 frame in a 1920x1080 view would be 1440 high, so it becomes 1440x1080 with x =
    // 240.
    if (height > viewHeight) {
        height = viewHeight;
        width = (int)((int64_t)viewHeight * frameWidth / frameHeight);
    }
    return HostViewRect{(viewWidth - width) / 2, (viewHeight - height) / 2, width, height};
}

void hostViewToFrame(const HostViewRect& picture, int frameWidth, int frameHeight, int viewX,
                     int viewY, int* frameX, int* frameY)
{
    if (picture.width <= 0 || picture.height <= 0) {
        *frameX = viewX;
        *frameY = viewY;
        return;
    }
    *frameX = floorDivide((int64_t)(viewX - picture.x) * frameWidth, picture.width);
    *frameY = floorDivide((int64_t)(viewY - picture.y) * frameHeight, picture.height);
}
