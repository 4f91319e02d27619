// Base of the tests of the choices and the button dispatcher: a started game
// with a SELECT layout, the headless mouse, and one frame update at a time.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/script_fixture.h"

class ChoiceFixture : public ScriptFixture {
protected:
    // SELECT_WIDTH 200, SELECT_HEIGHT 40, SELECT_POSY 300, SELECT_NEXT_Y 10,
    // then the extra lines (later keys win).
    void startGameWithChoices(const ScriptRecords& records, const std::string& extraSelectLines = "");

    // The mouse at (x, y), the left button going down, held or up; the
    // input is polled as the frame step does.
    void mouseAt(int x, int y);
    void pressAt(int x, int y);
    void releaseAt(int x, int y);
    // One frame's update, 33 ms after the last.
    void step();
    // A one-colour picture file, relative to the game folder.
    void writePicture(const std::string& relative, uint32_t width, uint32_t height, uint32_t colour);
};
