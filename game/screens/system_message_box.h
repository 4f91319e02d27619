// The in-game yes/no box drawn from game pictures, and the short timed notice
// shown the same way. The game object loads the pictures and hands the
// answer on; this record holds the sprites, the two buttons and the little
// state between the opening frame and the answer.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite.h"
#include "engine/ui/button.h"

// Values of `SystemMessageBox::state`.
enum MessageBoxState : uint16_t {
    BoxLayerOpened = 0,
    BoxQuitOpened = 1,
    BoxLayerWaiting = 0x100,
    BoxQuitWaiting = 0x101,
    BoxLayerClosing = 0xF000,
    BoxQuitClosing = 0xF001,
    BoxOpening = 0xFFFF,
};

// The keys of section "MESSAGE": the box's place and size and its buttons'.
struct MessageBoxLayout {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t buttonX = 0;  // the yes button, from the box's corner
    int32_t buttonY = 0;
    int32_t buttonWidth = 0;
    int32_t buttonHeight = 0;
    int32_t nextX = 0;  // the no button, from the yes button
    int32_t nextY = 0;
};

class SystemMessageBox {
public:
    static constexpr uint32_t BoxSlot = 2208;
    static constexpr uint32_t ButtonSlot = 2209;
    static constexpr uint32_t NoticeSlot = 2210;
    static constexpr float NoticeDrop = 50.0f;
    static constexpr uint32_t NoticeFadeMs = 200;
    static constexpr uint32_t NoticeHoldMs = 1000;

    SystemMessageBox();
    virtual ~SystemMessageBox() {}

    // The box open as a layer question or a quit question; a notice still
    // running ends, since the box takes its place.
    int start(const MessageBoxLayout& layout, int layerQuestion);
    // One frame of the box: the opening frame only arms it, so the click
    // that opened it is not an answer. 1 when the box now closes.
    int step(int pointerX, int pointerY, int leftState, int rightState);
    bool closing() const { return state == BoxLayerClosing || state == BoxQuitClosing; }
    // The notice slides 50 pixels down into place while it fades in, stays a
    // second and slides on while it fades out.
    int startNotice(const MessageBoxLayout& layout, uint32_t now);

    Sprite box;
    Button buttons[2];  // yes, no
    uint16_t savedScreenMode;
    uint16_t savedLayer;
    uint16_t savedLayerState;
    uint16_t yesState;
    Sprite notice;
    uint32_t noticeActive;
    uint32_t noticeSlot;
    uint32_t open;
    uint16_t state;
    uint32_t boxSlot;
    uint32_t answeredYes;
};
