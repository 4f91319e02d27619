#include "host/win32/crt.h"

#include "host/win32/crt_state.h"

namespace {

// The generator starts as if srand(1) had been called, as the Windows runtime does.
unsigned int randState = 1;
uint64_t randDraws;

} // namespace

int crtRand()
{
    ++randDraws;
    randState = randState * 214013u + 2531011u;
    return (int)((randState >> 16) & CRT_RAND_MAX);
}

void crtSrand(unsigned int seed)
{
    randState = seed;
}

uint64_t hostRandDrawCount()
{
    return randDraws;
}

void hostRandReset()
{
    randState = 1;
    randDraws = 0;
}
