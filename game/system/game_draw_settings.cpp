// The draw settings of the game object: settings byte 5 unpacked into the
// live compose, capture and thumbnail modes, and packed back.
#include "engine/platform/draw_settings.h"
#include "game/system/game_system.h"

int GameSystem::applyDrawSettings()
{
    const DrawSettings settings = DrawSettings::unpack(vars.kind5[DrawSettingsByte]);
    composeMode = settings.composeMode;
    // Both render targets get the same capture mode, which is why packing and reading back look at
    // target 0 alone.
    renderer.renderTargets[0].setCaptureMode(settings.captureMode);
    renderer.renderTargets[1].setCaptureMode(settings.captureMode);
    thumbnailMode = settings.thumbnailMode;
    return 1;
}

// Stores the live modes in the settings byte; setDrawSettings does not touch that byte, so a
// change reaches it through this call.
int GameSystem::packDrawSettings()
{
    vars.kind5[DrawSettingsByte] =
        DrawSettings{composeMode, renderer.renderTargets[0].captureMode, thumbnailMode}.pack();
    return 1;
}

int GameSystem::getDrawSettings(uint32_t* compose, uint32_t* capture, uint32_t* thumbnail)
{
    *compose = composeMode;
    *capture = renderer.renderTargets[0].captureMode;
    *thumbnail = thumbnailMode;
    return 1;
}

// A negative argument leaves its mode as it is: (-1, 2, -1) changes the capture mode of both
// targets and nothing else.
int GameSystem::setDrawSettings(int32_t compose, int32_t capture, int32_t thumbnail)
{
    if (compose >= 0)
        composeMode = (uint32_t)compose;
    if (capture >= 0) {
        renderer.renderTargets[0].setCaptureMode((uint32_t)capture);
        renderer.renderTargets[1].setCaptureMode((uint32_t)capture);
    }
    if (thumbnail >= 0)
        thumbnailMode = (uint32_t)thumbnail;
    return 1;
}
