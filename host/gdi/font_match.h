// The font file behind every face name (internal to host/gdi).
#pragma once

#include <cstddef>

// A Japanese gothic font chosen by fontconfig: IPAGothic, else the monospace
// font for Japanese, else any font with Japanese coverage. With proportional
// set, the proportional gothic of the dialogs first: IPAPGothic, else the sans
// serif font for Japanese. 0 when there is none.
int hostMatchJapaneseFont(char* path, size_t pathSize, int* faceIndex, int proportional);
