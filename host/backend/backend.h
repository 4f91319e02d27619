// Choice of the host backend: SDL for real play, headless for tests.
// The choice is made once, before any window, device or sound is created.
#pragma once

enum class HostBackendKind { Sdl, Headless };

void hostSelectBackend(HostBackendKind kind);
HostBackendKind hostBackend();
