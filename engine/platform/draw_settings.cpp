/*
 * Converts three two-way settings to and from one packed byte, and runs the modal dialog that
 * edits them. runDrawSettingsDialog records the game in dialogGame, and the dialog procedure then
 * reads and changes the settings through that pointer. Opening the dialog checks the radio buttons
 * from the current values. After that each click goes straight to the game, so the buttons are not
 * read back at the end.
 */
#include "engine/platform/draw_settings.h"

#include "game/system/game_system.h"

namespace {

const DialogControl drawSettingsControls[] = {
    {DialogControlKind::PushButton, IDOK, "設定", 7, 139, 50, 14, DIALOG_DEFAULT},
    {DialogControlKind::PushButton, IDCANCEL, "ｷｬﾝｾﾙ", 66, 139, 50, 14, 0},
    {DialogControlKind::GroupBox, IDC_STATIC, "描画設定", 7, 7, 109, 125, 0},
    {DialogControlKind::Label, IDC_STATIC, "画像の描画タイプ", 15, 20, 80, 9, 0},
    {DialogControlKind::RadioButton, DrawTypeOne, "タイプ１", 17, 34, 48, 12, DIALOG_GROUP_START},
    {DialogControlKind::RadioButton, DrawTypeTwo, "タイプ２", 68, 34, 39, 12, 0},
    {DialogControlKind::Label, IDC_STATIC, "画像の取得タイプ", 15, 55, 85, 9, 0},
    {DialogControlKind::RadioButton, CaptureTypeOne, "タイプ１", 17, 69, 38, 10, DIALOG_GROUP_START},
    {DialogControlKind::RadioButton, CaptureTypeTwo, "タイプ２", 68, 69, 38, 10, 0},
    {DialogControlKind::Label, IDC_STATIC, "サムネイルの取得タイプ", 15, 89, 86, 9, 0},
    {DialogControlKind::RadioButton, ThumbnailTypeOne, "タイプ１", 17, 103, 38, 10,
     DIALOG_GROUP_START},
    {DialogControlKind::RadioButton, ThumbnailTypeTwo, "タイプ２", 68, 103, 39, 8, 0},
};

// The count comes from the array itself, so adding a control means adding a row and nothing else.
const DialogTemplate drawSettingsTemplate = {
    DrawSettingsDialogId, "描画設定", "ＭＳ Ｐゴシック", 123, 160, drawSettingsControls,
    (int)(sizeof drawSettingsControls / sizeof drawSettingsControls[0]),
};

// The program's resource: in the table before the game can open it.
[[maybe_unused]] const int templateRegistered = hostRegisterDialogTemplate(&drawSettingsTemplate);

// The game whose settings the open dialog changes.
GameSystem* dialogGame = nullptr;

// Takes the two bits at shift and lowers 2 and 3 to 1. Byte 0x24 gives 0 at shift 0, 1 at shift 2,
// and 2 lowered to 1 at shift 4.
uint32_t typeOf(uint8_t byte, int shift)
{
    const uint32_t type = (byte >> shift) & 3;
    return type > 1 ? 1 : type;
}

// Halves the difference in size to get the offset: an 800 wide game window at left 100 and a 200
// wide dialog give 100 + 300 = 400. A dialog larger than the window gets a negative offset and
// overhangs it on both sides.
void centreOnGameWindow(HWND dialog)
{
    RECT owner = {};
    RECT own = {};
    GetWindowRect(dialogGame->window.window, &owner);
    GetWindowRect(dialog, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    MoveWindow(dialog, owner.left + ((owner.right - owner.left - width) >> 1),
               owner.top + ((owner.bottom - owner.top - height) >> 1), width, height, TRUE);
}

void checkPair(HWND dialog, uint32_t value, int first, int second)
{
    SendDlgItemMessageA(dialog, value != 0 ? second : first, BM_SETCHECK, BST_CHECKED, 0);
}

} // namespace

DrawSettings DrawSettings::unpack(uint8_t byte)
{
    return DrawSettings{typeOf(byte, 0), typeOf(byte, 2), typeOf(byte, 4)};
}

// Each mode is masked to two bits so that it cannot spill into its neighbour. Modes 0, 1, 1 give 0
// + 4 + 16 = 20, and bits 6-7 come out as zero.
uint8_t DrawSettings::pack() const
{
    return (uint8_t)((composeMode & 3) + (captureMode & 3) * 4 + (thumbnailMode & 3) * 16);
}

INT_PTR runDrawSettingsDialog(GameSystem& game)
{
    // Must be set before the dialog is created: WM_INITDIALOG arrives inside the DialogBoxParamA
    // call, and the lParam passed on is 0, so the procedure has no other way to the game.
    dialogGame = &game;
    return DialogBoxParamA(game.hInstance, MAKEINTRESOURCEA(DrawSettingsDialogId),
                           game.window.window, drawSettingsDialogProc, 0);
}

INT_PTR drawSettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (dialogGame == nullptr)
        return 0;
    if (message == WM_INITDIALOG) {
        centreOnGameWindow(dialog);
        uint32_t compose = 0;
        uint32_t capture = 0;
        uint32_t thumbnail = 0;
        dialogGame->getDrawSettings(&compose, &capture, &thumbnail);
        checkPair(dialog, compose, DrawTypeOne, DrawTypeTwo);
        checkPair(dialog, capture, CaptureTypeOne, CaptureTypeTwo);
        checkPair(dialog, thumbnail, ThumbnailTypeOne, ThumbnailTypeTwo);
        return 0;
    }
    if (message != WM_COMMAND)
        return 0;
    // A radio click changes the live value at once; only "設定" stores them.
    switch (LOWORD(wParam)) {
    case DrawTypeOne:
    case DrawTypeTwo:
        // The ids of a pair are consecutive, so the subtraction gives the type: 1037 - 1036 = 1.
        // The other two arguments are -1 because this click concerns one setting only.
        dialogGame->setDrawSettings(LOWORD(wParam) - DrawTypeOne, -1, -1);
        return 0;
    case CaptureTypeOne:
    case CaptureTypeTwo:
        dialogGame->setDrawSettings(-1, LOWORD(wParam) - CaptureTypeOne, -1);
        return 0;
    case ThumbnailTypeOne:
    case ThumbnailTypeTwo:
        dialogGame->setDrawSettings(-1, -1, LOWORD(wParam) - ThumbnailTypeOne);
        return 0;
    case IDOK:
        dialogGame->packDrawSettings();
        // Both buttons end the dialog with 0, so the caller cannot tell from the result which one
        // was pressed.
        EndDialog(dialog, 0);
        return 1;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return 1;
    default:
        return 0;
    }
}
