// Test view of the C runtime's generator (internal to host/; tests use
// host/backend/headless.h).
#pragma once

#include <cstdint>

// Values drawn with crtRand since program load or the last reset.
uint64_t hostRandDrawCount();
// Seed 1 and no draws, as at program load.
void hostRandReset();
