// Base of movie tests: a fresh host with the movie graph's switches off, a
// temporary game folder (the current folder) with tiny generated movies, and
// an owner window of a small client area. A graph left alive fails the test.
#pragma once

#include <memory>
#include <string>

#include "tests/support/host_fixture.h"
#include "tests/support/recording_window.h"
#include "tests/support/temp_folder.h"

class MovieFixture : public HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "<name>" in the folder: an MJPEG AVI of 16x16 pictures, frame k
    // of grey level 32 + 24 k, with sound of that constant sample value when
    // soundLevel is nonzero; returns its full path.
    std::string writeMovie(const std::string& name, int frames, int fps, int soundLevel = 0);
    HWND owner() const { return window->hwnd(); }

    static constexpr int ownerWidth = 64;
    static constexpr int ownerHeight = 48;
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<RecordingWindow> window;
};
