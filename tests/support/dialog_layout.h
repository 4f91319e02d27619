// Checks that the texts of host's dialogs fit their controls, drawn in the
// dialog font and laid out by its base units.
#pragma once

#include "host/win32/types.h"

// Every text of the open dialog as it stands: each line of a label, a
// button's caption, the text beside a mark, a group's title.
void expectDialogTextsFit(HWND dialog);
// Opens the registered template with a procedure that sets nothing and checks
// the template's own texts.
void expectTemplateTextsFit(WORD templateId);
