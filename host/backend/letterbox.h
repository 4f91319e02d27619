// Fitting the game's frame into a larger view (the screen in full screen):
// the largest centred rectangle of the frame's shape, bars around it.
#pragma once

struct HostViewRect {
    int x, y, width, height;
};

HostViewRect hostLetterbox(int frameWidth, int frameHeight, int viewWidth, int viewHeight);
// A position in the view back to frame pixels (outside the picture it falls
// below 0 or past the frame's size, as a captured mouse does on Windows).
void hostViewToFrame(const HostViewRect& picture, int frameWidth, int frameHeight, int viewX,
                     int viewY, int* frameX, int* frameY);
