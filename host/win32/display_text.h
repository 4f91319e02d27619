// Game text (CP932) made fit for the system (UTF-8) where it leaves host:
// window titles, message boxes, debug output (internal to host/).
#pragma once

#include <cstddef>

// Always gives a terminated UTF-8 text: when the text is not valid CP932 or
// does not fit, its ASCII survives and every other byte becomes '?', cut to fit.
void hostDisplayText(const char* cp932, char* out, size_t outSize);
