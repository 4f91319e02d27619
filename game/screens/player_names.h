// The hero's name (one name, or family and given name) and catchphrase, each
// edited in a small modal dialog that accepts full-width characters only.
#pragma once

#include <cstdint>

#include "host/win32/dialogs.h"

// Templates of the program's resource table.
constexpr int NameDialogId = 103;         // one name
constexpr int FullNameDialogId = 104;     // family and given name
constexpr int CatchphraseDialogId = 115;  // two lines

// Control ids: entry i is edit NameEditFirst + i or CatchphraseEditFirst + i.
enum PlayerNamesControl {
    NameOkButton = 1000,
    NameDefaultButton = 1001,
    NameEditFirst = 1002,
    CatchphraseEditFirst = 1032,
    CatchphraseOkButton = 1034,
    CatchphraseDefaultButton = 1035,
};

class PlayerNames {
public:
    static constexpr int EntryCount = 10;
    static constexpr int EntrySize = 256;
    static constexpr int32_t ModeNames = 0;
    static constexpr int32_t ModeCatchphrase = 9999;
    static constexpr int NameLimit = 8;          // bytes: four full-width characters
    static constexpr int CatchphraseLimit = 24;  // bytes: twelve

    PlayerNames();
    virtual ~PlayerNames() {}

    // 0 for an index outside 0..9; the values are cut to their fields.
    int setEntry(int index, const char* value, const char* defaultValue);
    // Runs the template modally over `names`, the object the dialog edits; 1.
    static int runDialog(HINSTANCE instance, HWND owner, int templateId, PlayerNames* names);

    char current[EntryCount][EntrySize];
    char defaults[EntryCount][EntrySize];
    HWND dialogWindow;
    HWND ownerWindow;
    int32_t count;  // entries edited, 1 or 2
    int32_t mode;   // ModeNames or ModeCatchphrase
};

// The procedure of all three templates.
INT_PTR nameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
