/*
 * Builds three dialog templates, registers them during static initialization and runs one modally
 * to edit a PlayerNames object. runDialog stores the object in openNames, because the dialog
 * procedure finds it only there. The procedure fills the edits when the dialog opens, and an OK
 * button checks the typed text and copies it into current. Default buttons only refill the edits,
 * so nothing is stored until OK is pressed. Since openNames is shared, the code serves one dialog
 * at a time.
 */
#include "game/screens/player_names.h"

#include <cstring>

#include "engine/platform/text_utils.h"
#include "host/win32/win32.h"

namespace {

const char* const DialogFont = "ＭＳ Ｐゴシック";
const char* const NameCaption = "名前の入力";
const char* const NamePrompt = "主人公の名前を設定してください。（全角4文字）";

const DialogControl nameControls[] = {
    {DialogControlKind::Label, IDC_STATIC, NamePrompt, 7, 7, 139, 8, 0},
    {DialogControlKind::Edit, NameEditFirst, "", 7, 21, 139, 12, 0},
    {DialogControlKind::PushButton, NameOkButton, "決定", 7, 41, 67, 18, DIALOG_DEFAULT},
    {DialogControlKind::PushButton, NameDefaultButton, "デフォルト", 81, 41, 67, 18, 0},
};

const DialogControl fullNameControls[] = {
    {DialogControlKind::Label, IDC_STATIC, NamePrompt, 7, 7, 139, 8, 0},
    {DialogControlKind::Label, IDC_STATIC, "氏", 7, 23, 67, 8, 0},
    {DialogControlKind::Label, IDC_STATIC, "名", 79, 23, 67, 8, 0},
    {DialogControlKind::Edit, NameEditFirst, "", 7, 35, 67, 12, 0},
    {DialogControlKind::Edit, NameEditFirst + 1, "", 79, 35, 67, 12, 0},
    {DialogControlKind::PushButton, NameOkButton, "決定", 7, 53, 67, 18, DIALOG_DEFAULT},
    {DialogControlKind::PushButton, NameDefaultButton, "デフォルト", 79, 53, 67, 18, 0},
};

// The edits use 1032 and 1033, and 1034 is the OK button, so a third line would need other ids.
const DialogControl catchphraseControls[] = {
    {DialogControlKind::Label, IDC_STATIC, "主人公のきめ台詞を設定してください。（全角12文字）", 7, 7, 161, 11, 0},
    {DialogControlKind::Label, IDC_STATIC, "１行目", 7, 20, 26, 8, 0},
    {DialogControlKind::Edit, CatchphraseEditFirst, "", 7, 31, 168, 14, 0},
    {DialogControlKind::Label, IDC_STATIC, "２行目", 7, 49, 26, 8, 0},
    {DialogControlKind::Edit, CatchphraseEditFirst + 1, "", 7, 62, 168, 14, 0},
    {DialogControlKind::PushButton, CatchphraseOkButton, "決定", 7, 84, 67, 22, DIALOG_DEFAULT},
    {DialogControlKind::PushButton, CatchphraseDefaultButton, "デフォルトに戻す", 107, 84, 68, 22, 0},
};

// Takes the length from the array type, so a control added to a table is counted without further
// edits.
template <size_t N>
constexpr int countOf(const DialogControl (&)[N])
{
    return (int)N;
}

const DialogTemplate nameTemplate = {NameDialogId, NameCaption, DialogFont, 155, 66, nameControls,
                                     countOf(nameControls)};
const DialogTemplate fullNameTemplate = {FullNameDialogId, NameCaption, DialogFont, 153, 78, fullNameControls,
                                         countOf(fullNameControls)};
const DialogTemplate catchphraseTemplate = {CatchphraseDialogId, "主人公のきめ台詞", DialogFont, 182, 113,
                                            catchphraseControls, countOf(catchphraseControls)};

// The program's resources: in the table before the game can open them.
[[maybe_unused]] const int templatesRegistered = hostRegisterDialogTemplate(&nameTemplate)
                                                 + hostRegisterDialogTemplate(&fullNameTemplate)
                                                 + hostRegisterDialogTemplate(&catchphraseTemplate);

// The object whose dialog is open.
PlayerNames* openNames = nullptr;

void copyEntry(char (&out)[PlayerNames::EntrySize], const char* value)
{
    // The loop stops at 255 bytes, so this fill leaves a terminator; a null value gives an empty
    // entry.
    std::memset(out, 0, sizeof(out));
    for (size_t i = 0; value != nullptr && i + 1 < sizeof(out) && value[i] != '\0'; ++i)
        out[i] = value[i];
}

int entryCount(const PlayerNames& names)
{
    // Clamps count to 0..10, so loops over the entries stay inside the arrays.
    if (names.count < 0)
        return 0;
    return names.count > PlayerNames::EntryCount ? PlayerNames::EntryCount : names.count;
}

void centreOnOwner(HWND dialog, HWND owner)
{
    RECT outer = {};
    RECT own = {};
    GetWindowRect(owner, &outer);
    GetWindowRect(dialog, &own);
    // An owner from 100 to 900 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350. A dialog
    // wider than its owner starts left of it.
    const int x = outer.left + ((outer.right - outer.left) - (own.right - own.left)) / 2;
    const int y = outer.top + ((outer.bottom - outer.top) - (own.bottom - own.top)) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Empty, too long, or holding a half-width character.
int entryValid(const char* text, size_t limit)
{
    const size_t length = std::strlen(text);
    // The limit is in bytes: with 8, four full-width characters pass and five, at 10 bytes, are
    // refused.
    if (length == 0 || length > limit)
        return 0;
    char piece[4];
    for (const char* at = text; *at != '\0';) {
        const int step = copyFirstChar(at, piece, sizeof(piece));
        // A one-byte step is a half-width character. Refusing it, and any step of 0, also means
        // the loop moves forward each time.
        if (step < 2)
            return 0;
        at += step;
    }
    return 1;
}

// Entries before the first invalid one are taken even when a later one fails.
int takeEntries(PlayerNames& names, HWND dialog, int firstEdit, size_t limit)
{
    int valid = 1;
    for (int i = 0; i < entryCount(names); ++i) {
        // Larger than both limits, so an overlong text cut to this buffer still exceeds its limit
        // and is refused.
        char text[64] = "";
        GetDlgItemTextA(dialog, firstEdit + i, text, sizeof(text));
        if (!entryValid(text, limit))
            valid = 0;
        // Once valid is 0 it stays 0: with a good first entry and an empty second, current[0]
        // changes and current[1] keeps its old text.
        if (valid)
            copyEntry(names.current[i], text);
    }
    return valid;
}

void showEntries(HWND dialog, int firstEdit, const char (*values)[PlayerNames::EntrySize],
                 int count)
{
    for (int i = 0; i < count; ++i)
        SetDlgItemTextA(dialog, firstEdit + i, values[i]);
}

void confirm(PlayerNames& names, HWND dialog, int firstEdit, size_t limit, const char* refusal)
{
    // The dialog closes only when the entries pass; otherwise it stays open with the typed text
    // for another try.
    if (takeEntries(names, dialog, firstEdit, limit))
        EndDialog(dialog, 0);
    else
        MessageBoxA(dialog, refusal, "確認", MB_OK);
}

}  // namespace

PlayerNames::PlayerNames() : dialogWindow(nullptr), ownerWindow(nullptr), count(0), mode(ModeNames)
{
    std::memset(current, 0, sizeof(current));
    std::memset(defaults, 0, sizeof(defaults));
}

int PlayerNames::setEntry(int index, const char* value, const char* defaultValue)
{
    if (index < 0 || index >= EntryCount)
        return 0;
    copyEntry(current[index], value);
    copyEntry(defaults[index], defaultValue);
    return 1;
}

int PlayerNames::runDialog(HINSTANCE instance, HWND owner, int templateId, PlayerNames* names)
{
    // Set before the dialog starts, since WM_INITDIALOG arrives while DialogBoxParamA is still
    // running. Count, mode and entries must be filled in by then too, with a mode that matches the
    // template.
    openNames = names;
    names->ownerWindow = owner;
    DialogBoxParamA(instance, MAKEINTRESOURCEA(templateId), owner, nameDialogProc, 0);
    return 1;
}

INT_PTR nameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (openNames == nullptr)
        return 0;
    PlayerNames& names = *openNames;
    if (message == WM_INITDIALOG) {
        names.dialogWindow = dialog;
        centreOnOwner(dialog, names.ownerWindow);
        if (names.mode == PlayerNames::ModeCatchphrase)
            showEntries(dialog, CatchphraseEditFirst, names.current, 2);
        else
            showEntries(dialog, NameEditFirst, names.current, entryCount(names));
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case NameOkButton:
        confirm(names, dialog, NameEditFirst, PlayerNames::NameLimit,
                "名前が正しく設定されていません。\n全角４文字以内で設定してください。");
        break;
    case NameDefaultButton:
        showEntries(dialog, NameEditFirst, names.defaults, entryCount(names));
        break;
    case CatchphraseOkButton:
        confirm(names, dialog, CatchphraseEditFirst, PlayerNames::CatchphraseLimit,
                "台詞が正しく設定されていません。\nそれぞれ全角１２文字以内で設定してください。");
        break;
    case CatchphraseDefaultButton:
        showEntries(dialog, CatchphraseEditFirst, names.defaults, 2);
        break;
    case IDOK:
    case IDCANCEL:
        // Escape and the close box arrive as IDCANCEL. Nothing is read from the edits here, but
        // entries taken by an earlier refused OK stay changed.
        EndDialog(dialog, 0);
        break;
    default:
        break;
    }
    return 1;
}
