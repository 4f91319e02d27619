// The draw settings: how the scene is composed, how the screen render targets
// take the back buffer, and how thumbnails are taken, packed in settings byte
// 5, and the modal dialog (template 116) that the F8 key opens to change them.
#pragma once

#include <cstdint>

#include "host/win32/dialogs.h"

class GameSystem;

// The settings byte (kind 5) that holds them.
const int DrawSettingsByte = 5;
const WORD DrawSettingsDialogId = 116;

// Control ids of template 116: three groups of two radio buttons.
enum DrawSettingsControl {
    DrawTypeOne = 1036,
    DrawTypeTwo = 1037,
    CaptureTypeOne = 1038,
    CaptureTypeTwo = 1039,
    ThumbnailTypeOne = 1040,
    ThumbnailTypeTwo = 1041,
};

// Bits 0-1 compose mode, 2-3 capture mode, 4-5 thumbnail mode, 6-7 unused.
struct DrawSettings {
    uint32_t composeMode;
    uint32_t captureMode;
    uint32_t thumbnailMode;

    // Only types 0 and 1 exist: a larger one from a save is taken as 1, so a
    // damaged save cannot leave the screen undrawn run after run.
    static DrawSettings unpack(uint8_t byte);
    uint8_t pack() const;
};

// Opens the dialog over the game's window; returns when it has closed.
INT_PTR runDrawSettingsDialog(GameSystem& game);
INT_PTR drawSettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
