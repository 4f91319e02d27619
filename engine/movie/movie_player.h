// Plays one movie file into a video window that covers the game window, for
// the script's movies: opened, started, then polled once a frame until it
// ends or the player skips it.
#pragma once

#include <cstdint>

#include "host/dshow/dshow.h"
#include "host/win32/win32.h"

class MoviePlayer {
public:
    MoviePlayer();
    virtual ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // path: Shift-JIS, a loose file. Builds the graph and places the window.
    int open(HWND owner, const char* path);
    int play(uint32_t skippable, uint32_t repeat);
    // 1 when the movie is over (the player is then closed), else 0.
    int poll(int input);
    int stop();
    int close();

    IGraphBuilder* graphBuilder;
    IMediaControl* mediaControl;
    IMediaEventEx* mediaEvent;
    IMediaSeeking* mediaSeeking;
    IVideoWindow* videoWindow;
    uint32_t repeat;
    uint32_t skippable;
    HWND window;
    uint32_t playing;
    uint32_t lastRepaint;
};
