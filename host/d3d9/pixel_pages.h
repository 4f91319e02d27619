// Host-internal: the memory of big pictures. A fresh huge page is often slow
// for the machine to back (milliseconds each), ordinary pages seldom are, so
// a picture starts on ordinary pages and is moved onto huge pages (drawing
// from them walks fewer page tables) that a helper thread has faulted in
// meanwhile. A move keeps the picture's address and its pixels. Main thread
// only, but for the helper.
#pragma once

#include <cstddef>

constexpr size_t pixelHugePage = 2u << 20;

// `bytes` (whole huge pages) zeroed at a huge-page boundary; nullptr when
// out of memory.
void* pixelPagesTake(size_t bytes);
// Gives back what pixelPagesTake returned.
void pixelPagesGive(void* pages);
// Moves at most `limit` huge pages' worth of taken memory onto huge pages
// made ready, and asks the helper for what is still waiting; returns the
// count moved. Cheap when nothing waits.
int pixelPagesPromote(int limit);
// Huge pages' worth of taken memory not yet moved.
int pixelPagesWaiting();
