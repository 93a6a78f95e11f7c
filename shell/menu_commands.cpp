// The menu bar's commands and the check marks that follow the settings.
#include <windows.h>
#include <mmsystem.h>

#include "engine/game.h"
#include "res/resource.h"
#include "shell/shell.h"
#include "store/score_file.h"

void OnCommand(HWND hwnd, int32_t id) {
    switch (id) {
        case CMD_NEW_GAME:
            theGame->NewGame(hwnd);
            announceArmed = true;
            break;
        case CMD_HIGH_SCORE:
            ShowHighScores(hwnd);
            break;
        case CMD_QUIT:
            // The window stays; the loop's end writes the settings.
            StopTimers(hwnd);
            PostQuitMessage(0);
            break;
        case CMD_SCHEME_COLOUR:
        case CMD_SCHEME_MONO:
        case CMD_SCHEME_PASTEL:
            savedScheme = id;
            theGame->SetScheme(hwnd, id);
            break;
        case CMD_SOUND_ON:
        case CMD_SOUND_OFF:
            savedSound = id;
            theGame->SetSound(hwnd, id);
            break;
        case CMD_ABOUT:
            theGame->ShowAbout(hwnd);
            break;
        default:
            break;
    }
}

void Game::SetScheme(HWND window, int32_t id) {
    if (id == colourScheme) return;
    ApplySchemeMenu(GetMenu(window), id);
    // The paint picks the sheet from savedScheme; the game itself goes on.
    InvalidateRect(window, NULL, TRUE);
}

void Game::SetSound(HWND window, int32_t id) {
    if (id == soundSetting) return;
    // The setting comes first: the restart below starts the background loop
    // only when sound is on.
    ApplySoundMenu(GetMenu(window), id);
    NewGame(window);
    announceArmed = true;
}

void Game::ShowAbout(HWND window) {
    // "Tumbra" followed by two kana in code page 932.
    MessageBoxA(window, "Tumbra\x82\xdd\x82\xc9 for Windows9x/NT ver 0.10",
                "About Tumbra\x82\xdd\x82\xc9", MB_OK);
}

void Game::ApplySchemeMenu(HMENU menu, int32_t id) {
    colourScheme = id;
    if (id != CMD_SCHEME_COLOUR && id != CMD_SCHEME_MONO && id != CMD_SCHEME_PASTEL) return;
    const int32_t items[3] = {CMD_SCHEME_COLOUR, CMD_SCHEME_MONO, CMD_SCHEME_PASTEL};
    for (int32_t i = 0; i < 3; ++i) {
        CheckMenuItem(menu, (UINT)items[i],
                      MF_BYCOMMAND | (items[i] == id ? MF_CHECKED : MF_UNCHECKED));
    }
}

void Game::ApplySoundMenu(HMENU menu, int32_t id) {
    soundSetting = id;
    if (id == CMD_SOUND_ON) {
        CheckMenuItem(menu, CMD_SOUND_ON, MF_BYCOMMAND | MF_CHECKED);
        CheckMenuItem(menu, CMD_SOUND_OFF, MF_BYCOMMAND | MF_UNCHECKED);
    } else if (id == CMD_SOUND_OFF) {
        sndPlaySoundA(NULL, 0);
        CheckMenuItem(menu, CMD_SOUND_ON, MF_BYCOMMAND | MF_UNCHECKED);
        CheckMenuItem(menu, CMD_SOUND_OFF, MF_BYCOMMAND | MF_CHECKED);
    }
}
