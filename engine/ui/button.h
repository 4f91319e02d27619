// The clickable widget of every screen: a sprite that changes its look between
// normal, hover and pressed, may be a toggle, a radio member or a slider knob,
// and carries the action id and value that the dispatcher acts on. A button
// plays no sound itself; it only names its hover and click sounds.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite.h"

class Texture;

// Values of `Button::type`. Types not named here (other than the inert ones)
// are plain push buttons.
enum ButtonType : uint16_t {
    ButtonInert = 0,
    ButtonInertShown = 0x100,  // drawn, never reacts
    ButtonPush = 0x200,
    ButtonChoice = 0x201,
    ButtonToggle = 0x202,
    ButtonRadio = 0x211,       // SW_GROUP: the list's radio groups are made of these
    ButtonRadioOther = 0x212,
    ButtonSliderFirst = 0x221,
    ButtonSliderLast = 0x223,
};

// Values of `Button::layout`: where a state finds its image.
enum ButtonLayout : uint8_t {
    LayoutSlotPerState = 0,  // texture slot base + state
    LayoutStackedDown = 1,
    LayoutSideBySide = 2,
    LayoutFreeStep = 3,      // stepX, stepY per state
};

// Values of `Button::hitShape`; any other value always hits.
enum ButtonHitShape : uint8_t {
    HitNever = 0,
    HitRect = 1,
    HitCircle = 2,
    HitAbsolute = 17,
    HitCentred = 33,
    HitPixelMask = 255,
};

// Values of `Button::state`.
enum ButtonVisualState : uint32_t { ButtonNormal = 0, ButtonHover = 1, ButtonPressed = 2 };

class Button {
public:
    static constexpr int LabelSize = 1024;
    static constexpr int SoundNameSize = 32;

    Button();
    virtual ~Button() {}

    // Defaults everywhere but `labelRect`; the sprite is reset with the flag.
    int reset(int clearRects);
    int setup(int32_t x, int32_t y, int32_t stripX, int32_t stripY, int32_t width, int32_t height, uint16_t type,
              uint8_t layout, uint8_t shape, uint32_t texture, uint16_t value, uint32_t id, uint16_t action);
    int setParent(Sprite* sprite);
    // A null rectangle changes only the mode.
    int setRect(uint16_t mode, const int32_t* rect);
    // Cut to the label's size.
    int setLabel(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A type of 0 keeps the button's own.
    int setDragRange(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t newType);
    // Presets 0..6; any other changes nothing.
    int setSoundPreset(int preset);
    // A null or empty name clears that sound.
    int setSoundNames(const char* hover, const char* click);

    static void setHitScreenSize(int32_t width, int32_t height);

    int hitTest(int pointerX, int pointerY, Texture* mask);
    int refreshState();
    int setState(uint32_t newState);
    // One frame of pointer handling, with the input layer's button state
    // (0 up, 1 pressed, 2 held, 3 released); 1 when the button is activated.
    int handleMouse(int pointerX, int pointerY, int buttonState, Texture* mask);
    // Moves a pressed slider knob; the fractions describe the knob before
    // the move. 1 when the knob was handled.
    int dragSlider(int pointerX, int pointerY, float* fractionX, float* fractionY);

    bool isSlider() const { return type >= ButtonSliderFirst && type <= ButtonSliderLast; }
    bool isRadio() const { return type == ButtonRadio || type == ButtonRadioOther; }
    bool isReactive() const { return type != ButtonInert && type != ButtonInertShown; }
    // The sprite's position plus the parent's.
    float positionX() const;
    float positionY() const;

    Sprite sprite;
    Sprite* parent = nullptr;
    uint16_t type = 0;
    uint8_t layout = 0;
    uint8_t hitShape = 0;
    uint8_t selected = 0;
    int32_t hitRect[4] = {};    // x, y, width, height; the circle's radius first
    int32_t dragRange[4] = {};  // x0, y0, x1, y1
    int32_t stripRect[4] = {};  // the state-0 image: x, y, width, height
    char label[LabelSize] = {};
    char hoverSound[SoundNameSize] = {};
    char clickSound[SoundNameSize] = {};
    uint8_t hoverPlayed = 0;
    uint32_t state = 0;
    uint32_t shownState = 0;
    uint32_t textureSlot = 0;
    uint32_t textureBase = 0;
    uint16_t value = 0;
    uint32_t id = 0;
    uint16_t stepX = 0;
    uint16_t stepY = 0;
    uint16_t released = 0;
    int16_t grabX = 0;
    int16_t hitX = 0;
    int16_t grabY = 0;
    int16_t hitY = 0;
    int32_t labelRect[4] = {};
    uint16_t labelMode = 0;
    uint16_t action = 0xFFFF;

    static int32_t hitScreenWidth;
    static int32_t hitScreenHeight;
};
