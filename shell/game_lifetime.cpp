// Construction and destruction of the one Game.
#include <windows.h>
#include <mmsystem.h>

#include "engine/game.h"
#include "res/resource.h"

Game::Game(HINSTANCE instance, HWND window) {
    // The steps below set every field, except those that live from paint to
    // paint or that a new game keeps: those start blank. clientRect too,
    // since GetClientRect leaves it as it is when there is no window.
    paintDC = NULL;
    spriteDC = NULL;
    clientRect.left = 0;
    clientRect.top = 0;
    clientRect.right = 0;
    clientRect.bottom = 0;
    landed = false;
    paused = false;

    bmpMono = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_SHEET_MONO));
    bmpColour = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_SHEET_COLOUR));
    bmpPastel = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_SHEET_PASTEL));
    GetClientRect(window, &clientRect);
    musicWave =
        LoadResource(instance, FindResourceA(instance, MAKEINTRESOURCEA(IDW_BACKGROUND), "WAVE"));
    overWave =
        LoadResource(instance, FindResourceA(instance, MAKEINTRESOURCEA(IDW_GAME_OVER), "WAVE"));
    HMENU menu = GetMenu(window);
    // The sound setting must be in place before Reset, which starts the
    // background loop according to it.
    ApplySchemeMenu(menu, savedScheme);
    ApplySoundMenu(menu, savedSound);
    Reset();
    ChooseNext();
    ChooseFirst();
}

Game::~Game() {
    sndPlaySoundA(NULL, 0);
    DeleteObject(bmpMono);
    DeleteObject(bmpColour);
    DeleteObject(bmpPastel);
}
