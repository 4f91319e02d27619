/*
 * Turns pointer input into a widget's state, image and slider position. handleMouse runs hitTest,
 * which on a hit records the pointer's offset inside the button, then picks a state and has
 * refreshState select the matching image. A new press copies that offset into grabX and grabY,
 * which dragSlider subtracts from the pointer, so dragSlider relies on handleMouse having run
 * first. refreshState does nothing while state equals shownState, so code that changes the strip
 * or layout must also invalidate shownState, as setup does.
 */
#include "engine/ui/button.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/graphics/texture.h"

// Shared by all buttons and read only by the HitCentred shape.
int32_t Button::hitScreenWidth = 800;
int32_t Button::hitScreenHeight = 600;

namespace {

// Truncation toward zero that stays defined for any float a pose may hold.
int64_t truncated(double v)
{
    // Only NaN differs from itself; converting it to an integer would be undefined.
    if (!(v == v))
        return 0;
    // Values out of range stick to the 32-bit limits, so 3e9 gives 2147483647.
    if (v > 2147483647.0)
        return 2147483647;
    if (v < -2147483648.0)
        return -2147483648LL;
    return (int64_t)v;
}

void copyName(char* out, const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        out[0] = '\0';
        return;
    }
    std::snprintf(out, Button::SoundNameSize, "%s", name);
}

bool within(double value, double low, double length)
{
    // Both edges count: low 10 and length 20 accept 10 through 30, so two boxes that share an edge
    // both match on it.
    return low <= value && value <= low + length;
}

}  // namespace

Button::Button()
{
    reset(1);
}

int Button::reset(int clearRects)
{
    sprite.reset(clearRects);
    parent = nullptr;
    type = 0;
    layout = 0;
    hitShape = 0;
    selected = 0;
    for (int i = 0; i < 4; ++i)
        hitRect[i] = dragRange[i] = stripRect[i] = 0;
    label[0] = '\0';
    hoverSound[0] = '\0';
    clickSound[0] = '\0';
    hoverPlayed = 0;
    state = ButtonNormal;
    // Matches none of the named states, so the next refreshState applies the image instead of
    // skipping it.
    shownState = 0xFFFFFFFFu;
    textureSlot = textureBase = 0;
    value = 0;
    id = 0;
    stepX = stepY = 0;
    released = 0;
    grabX = hitX = grabY = hitY = 0;
    labelMode = 0;
    action = 0xFFFF;
    return 1;
}

// Parent, selection, label, sounds and steps keep their earlier values, so a reused button needs
// reset first.
int Button::setup(int32_t x, int32_t y, int32_t stripX, int32_t stripY, int32_t width, int32_t height,
                  uint16_t newType, uint8_t newLayout, uint8_t shape, uint32_t texture, uint16_t newValue,
                  uint32_t newId, uint16_t newAction)
{
    sprite.setPosition((float)x, (float)y, 0.0f);
    // The rectangle is relative to the button's position. HitCircle takes its radius from this
    // first element, so a circle's radius has to be set after setup.
    hitRect[0] = 0;
    hitRect[1] = 0;
    hitRect[2] = width;
    hitRect[3] = height;
    // Equal ends lock an axis in dragSlider, so a slider needs setDragRange after this call.
    for (int32_t& limit : dragRange)
        limit = 0;
    type = newType;
    hitShape = shape;
    layout = newLayout;
    textureSlot = textureBase = texture;
    state = ButtonNormal;
    shownState = 0xFFFFFFFFu;
    stripRect[0] = stripX;
    stripRect[1] = stripY;
    stripRect[2] = width;
    stripRect[3] = height;
    sprite.setSourceRect(stripX, stripY, width, height);
    value = newValue;
    id = newId;
    action = newAction;
    return 1;
}

int Button::setParent(Sprite* newParent)
{
    // The sprite is borrowed and read on later hit tests, so it must outlive its use here or be
    // replaced with null.
    parent = newParent;
    return 1;
}

int Button::setRect(uint16_t mode, const int32_t* rect)
{
    labelMode = mode;
    if (rect != nullptr)
        std::memcpy(labelRect, rect, sizeof labelRect);
    return 1;
}

int Button::setLabel(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(label, sizeof label, format, args);
    va_end(args);
    return 1;
}

int Button::setDragRange(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t newType)
{
    dragRange[0] = x0;
    dragRange[1] = y0;
    dragRange[2] = x1;
    dragRange[3] = y1;
    if (newType != 0)
        type = newType;
    return 1;
}

int Button::setSoundPreset(int preset)
{
    if (preset < 0 || preset > 6)
        return 1;
    // Preset 3 gives "sse_031" for hover and "sse_032" for click.
    std::snprintf(hoverSound, sizeof hoverSound, "sse_0%d1", preset);
    std::snprintf(clickSound, sizeof clickSound, "sse_0%d2", preset);
    return 1;
}

int Button::setSoundNames(const char* hover, const char* click)
{
    copyName(hoverSound, hover);
    copyName(clickSound, click);
    return 1;
}

void Button::setHitScreenSize(int32_t width, int32_t height)
{
    hitScreenWidth = width;
    hitScreenHeight = height;
}

float Button::positionX() const
{
    return parent ? sprite.current.x + parent->current.x : sprite.current.x;
}

float Button::positionY() const
{
    return parent ? sprite.current.y + parent->current.y : sprite.current.y;
}

int Button::hitTest(int pointerX, int pointerY, Texture* mask)
{
    const double x = positionX(), y = positionY();
    const double px = pointerX, py = pointerY;
    const int64_t width = hitRect[2], height = hitRect[3];
    int hit;
    switch (hitShape) {
    case HitNever:
        hit = 0;
        break;
    case HitRect:
        hit = within(px, x + hitRect[0], (double)width) && within(py, y + hitRect[1], (double)height);
        break;
    // The button's position is the centre, and comparing squares avoids a root: with radius 5, an
    // offset of 3 and 4 gives 25 <= 25, a hit.
    case HitCircle: {
        const int64_t dx = truncated(x) - pointerX, dy = truncated(y) - pointerY;
        const int64_t radius = hitRect[0];
        hit = dy * dy + dx * dx <= radius * radius;
        break;
    }
    // Screen coordinates: the positions of the sprite and its parent play no part in the test.
    case HitAbsolute:
        hit = within(px, hitRect[0], (double)width) && within(py, hitRect[1], (double)height);
        break;
    // The position is an offset from the centred place: on a screen 800 wide, width 200 and x 10
    // put the left edge at 400 - 100 + 10 = 310.
    case HitCentred: {
        const int64_t ox = hitScreenWidth / 2 - width / 2 + truncated(x);
        const int64_t oy = hitScreenHeight / 2 - height / 2 + truncated(y);
        hit = within(px, (double)(ox + hitRect[0]), (double)width) &&
              within(py, (double)(oy + hitRect[1]), (double)height);
        break;
    }
    // The mask is asked only inside the box, and with the state-0 image's origin, so the clickable
    // shape stays the same in every state. Without a mask nothing hits.
    case HitPixelMask:
        hit = mask != nullptr && within(px, x, (double)width) && within(py, y, (double)height) &&
              mask->hitTest(stripRect[0], stripRect[1], (int)(pointerX - truncated(x)),
                            (int)(pointerY - truncated(y)));
        break;
    default:
        hit = 1;
        break;
    }
    // A miss leaves the last recorded offset alone.
    if (hit) {
        hitX = (int16_t)truncated(px - x);
        hitY = (int16_t)truncated(py - y);
    }
    return hit;
}

int Button::refreshState()
{
    if (state == shownState)
        return 0;
    const int64_t s = state;
    const int32_t w = stripRect[2], h = stripRect[3];
    switch (layout) {
    case LayoutSlotPerState:
        textureSlot = textureBase + state;
        break;
    // With a strip y of 100 and a height of 32, the pressed state (2) reads from 164.
    case LayoutStackedDown:
        sprite.setSourceRect(stripRect[0], (int32_t)(stripRect[1] + h * s), w, h);
        break;
    case LayoutSideBySide:
        sprite.setSourceRect((int32_t)(stripRect[0] + w * s), stripRect[1], w, h);
        break;
    case LayoutFreeStep:
        sprite.setSourceRect((int32_t)(stripRect[0] + stepX * s), (int32_t)(stripRect[1] + stepY * s), w, h);
        break;
    default:
        break;
    }
    shownState = state;
    return 1;
}

int Button::setState(uint32_t newState)
{
    state = newState;
    // The complement can never equal newState, so the refresh is forced even when the state is
    // unchanged.
    shownState = ~newState;
    return refreshState();
}

int Button::handleMouse(int pointerX, int pointerY, int buttonState, Texture* mask)
{
    // Buttons that are fading or hidden, or whose parent is, do not react.
    if (!isReactive() || sprite.current.alpha < 1.0f || (parent && parent->current.alpha < 1.0f))
        return 0;
    if (!hitTest(pointerX, pointerY, mask)) {
        // A knob being dragged keeps its pressed look when the pointer leaves it.
        if (!(isSlider() && buttonState == 2)) {
            // A selected toggle or radio goes back to its pressed look, not to normal, once the
            // pointer is elsewhere.
            state = selected ? ButtonPressed : ButtonNormal;
            released = 1;
        }
        refreshState();
        return 0;
    }
    if (buttonState == 0) {
        state = ButtonHover;
        released = 1;
        refreshState();
        return 0;
    }
    if (buttonState < 1 || buttonState > 3) {
        refreshState();
        return 0;
    }
    // Selection changes only on the frame of the press; held and released frames also return 1 but
    // must not flip a toggle again. A radio only sets itself here; the other members of its group
    // are not touched.
    if (buttonState == 1) {
        if (type == ButtonToggle)
            selected = !selected;
        else if (isRadio())
            selected = 1;
    }
    state = ButtonPressed;
    // The grab point is taken once per press. Taken anew each frame, it would cancel the pointer's
    // movement and a knob without a parent would stay put.
    if (released) {
        grabX = hitX;
        grabY = hitY;
        released = 0;
    }
    refreshState();
    return 1;
}

int Button::dragSlider(int pointerX, int pointerY, float* fractionX, float* fractionY)
{
    if (!isSlider() || state != ButtonPressed)
        return 0;
    const int32_t x0 = dragRange[0], y0 = dragRange[1], x1 = dragRange[2], y1 = dragRange[3];
    const float beforeX = sprite.current.x, beforeY = sprite.current.y;
    // Without a parent, a knob at 100 pressed at 130 has a grab of 30, so moving the pointer to
    // 150 puts the knob at 120.
    int64_t nx = (int64_t)pointerX - grabX, ny = (int64_t)pointerY - grabY;
    if (x0 != x1) {
        if (nx < x0)
            nx = x0;
        if (nx > x1)
            nx = x1;
    } else {
        // A locked axis keeps its position, cut to a whole number.
        nx = truncated(beforeX);
    }
    if (y0 != y1) {
        if (ny < y0)
            ny = y0;
        if (ny > y1)
            ny = y1;
    } else {
        ny = truncated(beforeY);
    }
    sprite.setPosition((float)nx, (float)ny, 0.0f);
    // In a range of 100 to 300, a knob that stood at 150 reports 0.25. A locked axis would divide
    // by zero, so its output is left unwritten.
    if (fractionX && x0 != x1)
        *fractionX = (float)((beforeX - (double)x0) / ((double)x1 - x0));
    if (fractionY && y0 != y1)
        *fractionY = (float)((beforeY - (double)y0) / ((double)y1 - y0));
    return 1;
}
