// The single-instance lock behind FindWindowA: while a top-level window exists,
// this process holds an flock on a file named by a hash of its class and title,
// so another process can tell that such a window is open (internal to host/).
#pragma once

// The lock for class and title, or -1 when another process holds it or the
// file cannot be opened. The window goes on without a lock in that case.
int hostInstanceLockAcquire(const char* className, const char* title);
void hostInstanceLockRelease(int fd);
// 1 when another process holds the lock for class and title.
int hostInstanceLockHeldElsewhere(const char* className, const char* title);
