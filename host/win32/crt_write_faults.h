// Faults of file writes, for tests: the steps of writing files (opening one
// for writing, each write of bytes that reaches it, its close, a rename) are
// counted while armed, and one of them, or every write of bytes (a full
// disk), can be made to fail.
#pragma once

#include <cstdio>

// Arms the count from 0; step >= 0 makes that step fail (only it), -1 fails none.
void hostCrtFailWriteStep(int step);
// Every write of bytes fails with ENOSPC while on; files can still be made and renamed.
void hostCrtSetDiskFull(int full);
// Steps counted since hostCrtFailWriteStep.
int hostCrtWriteSteps();
// Disarmed, no full disk; part of hostHeadlessReset.
void hostCrtWriteFaultsReset();

// Host-internal, for crt_files.cpp: counts a step while armed; 1 when it must fail.
int hostCrtWriteStepFails();
// While armed or full: a stream over the file whose writes and close are
// steps (the file is closed with it); otherwise the file itself.
FILE* hostCrtWatchWrites(FILE* file);
