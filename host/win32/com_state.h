// Test view of the COM pair (internal to host/; tests use host/backend/headless.h).
#pragma once

int hostComInitCount();
void hostComReset();
