// What the headless mixer plays, for tests that listen.
#pragma once

// The loudest sample of the next frames of the headless mix (44100 a second).
int loudestMixedSample(int frames);
