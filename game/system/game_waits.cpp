// The waits seen from the game object: starting a script wait or the
// auto-advance pause, polling it once a frame, and cancelling the pause.
#include "game/system/game_system.h"

namespace {

const uint16_t WaitLayer = 10;

// Auto-advance delay in milliseconds by auto speed 0..4.
const uint32_t AutoDelays[] = {3000, 2000, 1500, 1000, 500};
const uint8_t AutoSpeedCount = sizeof(AutoDelays) / sizeof(AutoDelays[0]);

// Buffer 0 is the voice, 1..3 the script's effect channels.
int channelIdle(GameSystem& game, int buffer)
{
    return game.sound.isChannelIdle(buffer);
}

// The music has reached the position, or never will: without music playing
// (none started, stopped, a file that would not open, no sound device) the
// clock stands still, and a wait that ignores clicks would hold the script
// for ever.
bool musicPositionPassed(GameSystem& game, const WaitController& wait)
{
    return wait.reached(game.sound.music.playClock) || !game.sound.isBgmPlaying();
}

// The message window's auto speed; a value past the table takes the fastest
// delay rather than reading beyond it.
uint32_t autoDelay(const GameSystem& game)
{
    const uint8_t speed = game.messageWindow.autoSpeed;
    return AutoDelays[speed < AutoSpeedCount ? speed : AutoSpeedCount - 1];
}

}  // namespace

int GameSystem::startWait(uint32_t kind, uint32_t duration)
{
    switch (kind) {
    case WaitAutoVoice:
    case WaitAutoDelay:
        wait.set(kind, frameTime, duration);
        return 1;  // the page stays on screen: the screen mode is the message's
    case WaitTimeOrClick:
    case WaitTime:
    case WaitMusicPosition:
        wait.set(kind, frameTime, duration);
        break;
    default:
        if (kind >= WaitVoice && kind <= WaitClickOnly)
            wait.set(kind, 0, 0);
        break;
    }
    screenMode = ScreenWait;
    activeLayer = WaitLayer;
    return 1;
}

int GameSystem::pollWait(uint32_t now, int click)
{
    bool ended = false;
    switch (wait.kind) {
    case WaitNone:
        return 0;
    case WaitTimeOrClick:
        ended = click || wait.elapsed(now);
        break;
    case WaitTime:
        ended = wait.elapsed(now);
        break;
    case WaitAutoVoice:
        if (channelIdle(*this, 0))
            wait.set(WaitAutoDelay, now, wait.duration);
        return 1;  // the delay still follows
    case WaitAutoDelay:
        if (!click && !wait.elapsed(now))
            return 1;
        wait.clear();
        return 0;  // the caller moves the page on
    case WaitMusicPosition:
        ended = musicPositionPassed(*this, wait);
        break;
    case WaitVoice:
    case WaitEffect2:
    case WaitEffect3:
    case WaitEffect4:
        ended = click || channelIdle(*this, (int)(wait.kind - WaitVoice));
        break;
    case WaitClick:
    case WaitClickOnly:
        ended = click != 0;
        break;
    default:
        return 1;  // for ever, and kinds no command starts
    }
    if (!ended)
        return 1;
    wait.clear();
    script.runRequest = 1;
    return 0;
}

int GameSystem::pollAutoAdvance(uint32_t now, int click)
{
    if (wait.kind == WaitNone)
        startWait(WaitAutoVoice, autoDelay(*this));
    return pollWait(now, click) == 0 ? 1 : 0;
}

int GameSystem::cancelWait(int notify)
{
    // A script wait is never cut short from outside.
    if (wait.kind != WaitNone && wait.kind != WaitAutoVoice && wait.kind != WaitAutoDelay)
        return 1;
    wait.clear();
    if (notify) {
        messageWindow.autoMode = 0;
        setButtonStateById(MessageWindow::AutoButtonId, 0);
    }
    return 1;
}
