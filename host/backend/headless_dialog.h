// The headless dialog driver's reset (internal to host/backend).
#pragma once

void hostHeadlessDialogReset();
