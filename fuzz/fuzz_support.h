// What every fuzz target shares: a fresh headless host and a temporary game
// folder as the current folder, where the input is written as a file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/dsound/dsound.h"

// From LLVMFuzzerInitialize; later calls do nothing.
void fuzzSetUp();
// Writes the input to `name` (a relative path with "/", folders made as
// needed) below the current folder.
void fuzzWriteFile(const char* name, const uint8_t* data, size_t size);
// A headless DirectSound device, made on the first call.
IDirectSound8* fuzzDirectSound();
class StreamPlayer;
// The music stream on that device, made on the first call.
StreamPlayer* fuzzStreamPlayer();
class GameSystem;
// The running game, started on the first call (after fuzzSetUp) in a small
// window over a start script that stops at once; message boxes get their Esc
// answer unprinted.
GameSystem* fuzzGame();
// count frames of the game, each one frame time after the last and each with
// a click at (x, y) of its window.
void fuzzRunFrames(GameSystem* game, int count, int x, int y);
