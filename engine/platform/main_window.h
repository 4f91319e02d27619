// The game's one top-level window: class, single instance, size, placement,
// and the switch between the windowed and the full-screen form.
#pragma once

#include <cstdint>

#include "host/win32/win32.h"

class MainWindow {
public:
    MainWindow();
    virtual ~MainWindow();

    void clear();
    void destroy();
    void styleForMode(int screenForm);
    void adjustSize(DWORD windowStyle);
    int create(HINSTANCE instance, const char* className, const char* title, uint16_t width,
               uint16_t height, int screenForm);
    int show();
    int move(int x, int y);
    int placeAt(int position);
    int resize(int width, int height);
    int setStyle(DWORD windowStyle);
    int changeDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate);
    int enterFullScreen();
    int leaveFullScreen();

    HWND window;
    HINSTANCE instance;
    DEVMODEA desktopMode;
    uint16_t clientWidth;
    uint16_t clientHeight;
    uint16_t windowWidth;
    uint16_t windowHeight;
    DWORD style;
    DWORD exStyle;
    LPCSTR iconResource;
    DWORD fullScreen;

private:
    void restoreWindowedForm();
};

// Positions for MainWindow::placeAt.
enum { PlaceCentre = 0, PlaceTopLeft = 8 };
