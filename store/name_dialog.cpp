// The name dialog (template IDD_NAME): asks the player's name for a new entry.
#include <windows.h>

#include "engine/game.h"
#include "store/score_file.h"
#include "store/score_io.h"

namespace {

// Room for more than a name, so that the cut below, not the edit control,
// decides where the text ends: a small limit can split a double-byte
// character in half.
const int EDIT_TEXT_SIZE = 64;

void TakeName(HWND dialog) {
    char text[EDIT_TEXT_SIZE];
    text[0] = 0;
    SendDlgItemMessageA(dialog, IDC_NAME_EDIT, WM_GETTEXT, EDIT_TEXT_SIZE, (LPARAM)text);
    text[EDIT_TEXT_SIZE - 1] = 0;
    // At most 9 bytes of whole characters; a double-byte character that
    // would not fit is left out. The rest of the name is zero.
    int length = NameLength(text, EDIT_TEXT_SIZE);
    for (int i = 0; i < NAME_FIELD_SIZE; ++i) playerName[i] = i < length ? text[i] : 0;
}

}  // namespace

INT_PTR CALLBACK NameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
        case WM_INITDIALOG: {
            HWND edit = GetDlgItem(dialog, IDC_NAME_EDIT);
            if (playerName[0] != 0) {
                SendDlgItemMessageA(dialog, IDC_NAME_EDIT, WM_SETTEXT, 0, (LPARAM)playerName);
                SendDlgItemMessageA(dialog, IDC_NAME_EDIT, EM_SETSEL, 0, -1);
            }
            SetFocus(edit);
            // FALSE keeps the focus where SetFocus put it.
            return FALSE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    TakeName(dialog);
                    EndDialog(dialog, 1);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, 1);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}
