// One modal screen drawn over the scene: its sprites, the ranges of texture
// slots, text surfaces and list buttons that the screen filling it uses, and
// the state word that the layer hub runs once per frame. A layer owns no
// pictures; it only names the renderer slots its screen fills.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite.h"

class GameSystem;

// An extra draw step of the hosted screen, after the main sprite.
using LayerDrawCallback = int (*)(GameSystem* game);

class ScreenLayer {
public:
    static constexpr int PictureCount = 11;
    static constexpr int PictureNameSize = 64;
    static constexpr int ExtraSpriteCount = 10;
    static constexpr int TextSurfaceCount = 5;
    static constexpr int TextureSlotCount = 20;
    static constexpr uint16_t StateClosed = 0xFFFF;
    static constexpr uint16_t KindNone = 0xFFFF;

    ScreenLayer();
    virtual ~ScreenLayer() {}

    // Every field back to its default: the layer is closed.
    int reset();
    bool isOpen() const { return state != StateClosed; }

    char pictureNames[PictureCount][PictureNameSize];
    Sprite mainSprite;  // the layer's text surfaces are drawn with its pose too
    Sprite extraSprites[ExtraSpriteCount];
    uint32_t visible;
    uint32_t extraVisible[ExtraSpriteCount];
    uint32_t textVisible[TextSurfaceCount];
    uint32_t runOnClose;
    uint32_t messageWindowOnClose;
    uint16_t kind;  // the screen mode of the hosted screen
    uint16_t savedScreenMode;
    uint16_t savedActiveLayer;
    uint32_t drawButtons;
    uint32_t savedButtonCount;
    uint32_t itemCount;  // choices to come, extras entries, slots per page
    uint32_t buttonFirst;
    uint32_t buttonLast;   // exclusive
    uint32_t buttonFirst2;
    uint32_t buttonLast2;  // drawn after the first five extra sprites
    uint16_t state;
    uint16_t slotType;     // the save and load screens' type word
    uint32_t choiceOffered;
    uint32_t nextChoice;
    uint32_t menuBarPresent;
    Sprite menuSprite;  // all zeros after reset: its user sets it up whole
    uint16_t menuType;
    uint32_t menuShown;
    uint16_t menuX;
    uint16_t menuY;
    uint16_t menuWidth;
    uint16_t menuHeight;
    int32_t menuRect[4];
    uint32_t menuTextureSlot;
    uint32_t menuButtonFirst;
    uint32_t menuButtonLast;
    uint32_t textureBase;       // the first of the layer's 20 texture slots
    uint32_t extraTextureBase;  // extra sprite i draws slot extraTextureBase + i
    uint32_t textBase;          // the first of its five text surfaces
    uint16_t readyState;
    uint16_t cancelState;
    uint16_t returnState;  // after a quick save
    int32_t page;
    int32_t pageCount;
    LayerDrawCallback drawCallback;
};
