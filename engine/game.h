// The one Game object and the values that live beside it for the whole run.
#ifndef TUMBRAVU_ENGINE_GAME_H
#define TUMBRAVU_ENGINE_GAME_H

#include <windows.h>
#include <stdint.h>

#include "res/resource.h"

// Well size and cell codes.
const int32_t GRID_COLUMNS = 10;
const int32_t GRID_ROWS = 19;
const int32_t GRID_CELLS = GRID_COLUMNS * GRID_ROWS;
const int32_t CELL_EMPTY = -1;
const int32_t CELL_FLASH = 7;
const int32_t PIECE_KINDS = 7;

// The three window timers, known by number.
const UINT_PTR TIMER_GRAVITY = 1;
const UINT_PTR TIMER_ATTRACT = 2;
const UINT_PTR TIMER_FASTDROP = 3;

const UINT GRAVITY_START_MS = 1000;
const UINT ATTRACT_BLINK_MS = 400;
const UINT FASTDROP_MS = 20;
const UINT FRAME_MS = 20;
const UINT GAME_OVER_PAUSE_MS = 500;

const int32_t SCORE_MAX = 99999;

const int32_t DEFAULT_SCHEME = CMD_SCHEME_PASTEL;
const int32_t DEFAULT_SOUND = CMD_SOUND_ON;

// Grids are stored column by column: cell (x, y) is element x * 19 + y.
inline int32_t CellIndex(int32_t x, int32_t y) {
    return x * GRID_ROWS + y;
}

struct PieceCell {
    int32_t dx;
    int32_t dy;
};

struct Piece {
    int32_t kind;
    PieceCell cells[4];
};

class Game {
  public:
    // Playfield and pieces.
    int32_t shapes[PIECE_KINDS][4][2];
    int32_t liveGrid[GRID_CELLS];
    int32_t flashGrid[GRID_CELLS];
    int32_t pieceX;
    int32_t pieceY;
    Piece current;
    Piece next;
    int32_t score;
    int32_t speedMark;

    // Sprite sheets and the handles of one paint.
    HBITMAP bmpMono;
    HBITMAP bmpColour;
    HBITMAP bmpPastel;
    HDC paintDC;
    HDC spriteDC;
    RECT clientRect;

    // State flags.
    bool started;
    bool active;
    bool gameOver;
    bool userStarted;
    bool attractArmed;
    bool landed;
    bool paused;

    int32_t colourScheme;

    // Sound.
    int32_t soundSetting;
    HGLOBAL musicWave;
    HGLOBAL overWave;

    Game(HINSTANCE instance, HWND window);
    ~Game();

    // Playfield and pieces (engine/pieces.cpp, engine/supply.cpp).
    void InitShapes();
    void Stamp();
    void Erase();
    bool CanFall();
    bool CanShiftLeft();
    bool CanShiftRight();
    bool CanTurn();
    bool CanTurnBack();
    void Turn();
    void TurnNext();
    bool NextFits();
    void ChooseNext();
    void ChooseFirst();
    void SpawnNext();

    // Row clearing and scoring (engine/rows.cpp).
    int32_t MarkFullRows();
    void RemoveMarkedRows();
    void AddPoints(int32_t points);

    // Game flow and timing (engine/flow.cpp).
    void Reset();
    void NewGame(HWND window);
    void Tick(HWND window, UINT_PTR timerId);
    void EndGame(HWND window);
    void UpdateSpeed(HWND window);
    bool SettleDue();

    // Player controls (engine/controls.cpp).
    void OnKey(HWND window, WPARAM keyCode);
    void OnClick(HWND window, int x, int y);
    void OnRelease(HWND window);

    // Drawing and the paint cycle (screen/).
    void DrawPanel();
    void DrawPreview();
    void DrawGrid(const int32_t *grid);
    void Paint(HWND window);
    void Settle(HWND window);

    // Menu commands (shell/).
    void SetScheme(HWND window, int32_t id);
    void SetSound(HWND window, int32_t id);
    void ShowAbout(HWND window);
    void ApplySchemeMenu(HMENU menu, int32_t id);
    void ApplySoundMenu(HMENU menu, int32_t id);

  private:
    void ShiftLeft(HWND window);
    void ShiftRight(HWND window);
    void TurnClockwise(HWND window);
    void FastDrop(HWND window);
    void StartFirstInput(HWND window);
    void PlayBackgroundLoop();
};

// Application-wide values.
extern Game *theGame;
extern HINSTANCE hInst;
extern int32_t savedScheme;
extern int32_t savedSound;
extern char playerName[10];
extern bool announceArmed;
extern uint32_t randomState;

// The program-wide random generator.
void SeedRandom(uint32_t seed);
int32_t DrawRandom();

// The calendar time in whole seconds since the Unix epoch.
uint32_t ClockSeconds();

#endif
