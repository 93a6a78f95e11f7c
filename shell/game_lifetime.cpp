// Construction and destruction of the one Game.
#include <windows.h>
#include <mmsystem.h>

#include "engine/game.h"
#include "res/resource.h"

Game::Game(HINSTANCE instance, HWND window) {
    // Everything starts blank, so that no step below ever sees an
    // uninitialised field.
    for (int32_t k = 0; k < PIECE_KINDS; ++k) {
        for (int32_t c = 0; c < 4; ++c) {
            shapes[k][c][0] = 0;
            shapes[k][c][1] = 0;
        }
    }
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        liveGrid[i] = CELL_EMPTY;
        flashGrid[i] = CELL_EMPTY;
    }
    pieceX = 0;
    pieceY = 0;
    current.kind = 0;
    next.kind = 0;
    for (int32_t c = 0; c < 4; ++c) {
        current.cells[c].dx = 0;
        current.cells[c].dy = 0;
        next.cells[c].dx = 0;
        next.cells[c].dy = 0;
    }
    score = 0;
    speedMark = 0;
    bmpMono = NULL;
    bmpColour = NULL;
    bmpPastel = NULL;
    paintDC = NULL;
    spriteDC = NULL;
    clientRect.left = 0;
    clientRect.top = 0;
    clientRect.right = 0;
    clientRect.bottom = 0;
    started = false;
    active = false;
    gameOver = false;
    userStarted = false;
    attractArmed = false;
    landed = false;
    paused = false;
    colourScheme = 0;
    soundSetting = 0;
    musicWave = NULL;
    overWave = NULL;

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
