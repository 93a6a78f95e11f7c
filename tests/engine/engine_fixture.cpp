/*
 * Sets a real Game in front of a window on the virtual backend and gives the tests means to
 * arrange its state and read back what it did. SetUp resets the backend, fixes the clock and the
 * settings, builds the window and then the game, and empties the journal last, so a test starts
 * with no calls on record. A test then lays out a position, calls the engine, and compares the
 * well and the filtered journal with what it expects. Expected shapes come from a table kept here,
 * apart from the engine's own turning code. The window procedure reaches the game through one
 * static pointer, which is set only while a game exists.
 */
#include "tests/engine/engine_fixture.h"

#include <cstring>

#include "platform/virtual/vt.h"

// Static because a window procedure has no object to work on; while it is null, timer messages
// fall through to the default handler.
Game *EngineTest::routed = nullptr;

namespace {

// Hand-written orientations: [kind][turns][cell] = {dx, dy}.
const int kOrientations[7][4][4][2] = {
    // O: never turned.
    {{{0, -1}, {0, 0}, {1, -1}, {1, 0}},
     {{0, -1}, {0, 0}, {1, -1}, {1, 0}},
     {{0, -1}, {0, 0}, {1, -1}, {1, 0}},
     {{0, -1}, {0, 0}, {1, -1}, {1, 0}}},
    // I
    {{{0, -1}, {0, 0}, {0, 1}, {0, 2}},
     {{1, 0}, {0, 0}, {-1, 0}, {-2, 0}},
     {{0, 1}, {0, 0}, {0, -1}, {0, -2}},
     {{-1, 0}, {0, 0}, {1, 0}, {2, 0}}},
    // L
    {{{0, -1}, {0, 0}, {0, 1}, {1, 1}},
     {{1, 0}, {0, 0}, {-1, 0}, {-1, 1}},
     {{0, 1}, {0, 0}, {0, -1}, {-1, -1}},
     {{-1, 0}, {0, 0}, {1, 0}, {1, -1}}},
    // J
    {{{0, -1}, {0, 0}, {0, 1}, {-1, 1}},
     {{1, 0}, {0, 0}, {-1, 0}, {-1, -1}},
     {{0, 1}, {0, 0}, {0, -1}, {1, -1}},
     {{-1, 0}, {0, 0}, {1, 0}, {1, 1}}},
    // S
    {{{0, -1}, {0, 0}, {1, 0}, {1, 1}},
     {{1, 0}, {0, 0}, {0, 1}, {-1, 1}},
     {{0, 1}, {0, 0}, {-1, 0}, {-1, -1}},
     {{-1, 0}, {0, 0}, {0, -1}, {1, -1}}},
    // Z
    {{{1, -1}, {1, 0}, {0, 0}, {0, 1}},
     {{1, 1}, {0, 1}, {0, 0}, {-1, 0}},
     {{-1, 1}, {-1, 0}, {0, 0}, {0, -1}},
     {{-1, -1}, {0, -1}, {0, 0}, {1, 0}}},
    // T
    {{{0, -1}, {0, 0}, {0, 1}, {1, 0}},
     {{1, 0}, {0, 0}, {-1, 0}, {0, 1}},
     {{0, 1}, {0, 0}, {0, -1}, {-1, 0}},
     {{-1, 0}, {0, 0}, {1, 0}, {0, -1}}},
};

}  // namespace

Snapshot::Snapshot(const Game &game)
    : pieceX(game.pieceX),
      pieceY(game.pieceY),
      score(game.score),
      current(game.current),
      active(game.active),
      gameOver(game.gameOver),
      userStarted(game.userStarted),
      started(game.started),
      landed(game.landed),
      paused(game.paused) {
    // An array cannot be copied from another in the initialiser list, so the well is copied cell
    // by cell here.
    for (int i = 0; i < GRID_CELLS; ++i) grid[i] = game.liveGrid[i];
}

// The remainder wraps the turns, so 4 gives the entry orientation again. `turns` must not be
// negative and `kind` must be 0 to 6, or the lookup leaves the table.
Piece PieceOf(int kind, int turns) {
    Piece piece;
    piece.kind = kind;
    for (int i = 0; i < 4; ++i) {
        piece.cells[i].dx = kOrientations[kind][turns % 4][i][0];
        piece.cells[i].dy = kOrientations[kind][turns % 4][i][1];
    }
    return piece;
}

LRESULT CALLBACK EngineTest::TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && routed != nullptr) {
        routed->Tick(window, wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void EngineTest::SetUp() {
    vt::Reset();
    // A fixed calendar time makes the pieces drawn during construction the same in every test.
    vt::SetCalendarTime(1);
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSEXA wc;
    std::memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TimerProc;
    wc.hInstance = instance;
    wc.lpszClassName = "EngineTestWindow";
    RegisterClassExA(&wc);
    window =
        CreateWindowExA(0, "EngineTestWindow", "engine", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0,
                        0, 250, 315, NULL, NULL, instance, NULL);
    // A failed assertion leaves SetUp at once with `game` still null, and TearDown runs all the
    // same.
    ASSERT_NE(window, (HWND)NULL);
    savedScheme = CMD_SCHEME_PASTEL;
    savedSound = CMD_SOUND_ON;
    game = new Game(instance, window);
    routed = game;
    // Building the game makes platform calls of its own, which would otherwise head every expected
    // list.
    ClearJournal();
}

void EngineTest::TearDown() {
    // Cleared before the delete, so that a timer message handled from here on cannot reach a
    // destroyed game.
    routed = nullptr;
    delete game;
    game = nullptr;
    if (window != NULL) DestroyWindow(window);
}

// Emptying the well comes first and stamping follows the position, because Stamp writes the
// current piece where pieceX and pieceY say. The next piece, the score, `started` and the sound
// setting keep their values, so a test that depends on them sets them itself.
void EngineTest::Place(const Piece &piece, int x, int y) {
    for (int i = 0; i < GRID_CELLS; ++i) game->liveGrid[i] = CELL_EMPTY;
    game->current = piece;
    game->pieceX = x;
    game->pieceY = y;
    game->Stamp();
    game->userStarted = true;
    game->active = true;
    game->paused = false;
    game->gameOver = false;
    game->landed = false;
}

// Overwrites whatever a cell holds, the falling piece included, and does not check that the
// coordinates lie in the well.
void EngineTest::Fill(const Cells &cells, int32_t code) {
    for (const auto &c : cells) game->liveGrid[CellIndex(c.first, c.second)] = code;
}

void EngineTest::FillAllBut(const Cells &open, int32_t code) {
    for (int x = 0; x < GRID_COLUMNS; ++x) {
        for (int y = 0; y < GRID_ROWS; ++y) {
            bool keep = false;
            for (const auto &c : open) keep = keep || (c.first == x && c.second == y);
            // Only empty cells are written, so a piece stamped beforehand keeps its own code; an
            // empty `open` fills the well completely.
            if (!keep && game->liveGrid[CellIndex(x, y)] == CELL_EMPTY) {
                game->liveGrid[CellIndex(x, y)] = code;
            }
        }
    }
}

Cells EngineTest::PieceCells() const {
    Cells cells;
    for (int i = 0; i < 4; ++i) {
        cells.push_back(
            {game->pieceX + game->current.cells[i].dx, game->pieceY + game->current.cells[i].dy});
    }
    return cells;
}

std::vector<std::string> EngineTest::Calls() const {
    std::vector<std::string> out;
    for (const vt::Call &call : vt::Journal()) {
        // Other platform calls are dropped here, so they may change without upsetting the tests
        // that compare whole lists.
        if (call.name != "SetTimer" && call.name != "KillTimer" && call.name != "InvalidateRect" &&
            call.name != "Sleep" && call.name != "sndPlaySoundA") {
            continue;
        }
        std::string line = call.name;
        for (int64_t arg : call.args) line += " " + std::to_string(arg);
        out.push_back(line);
    }
    return out;
}

void EngineTest::ClearJournal() {
    vt::ClearJournal();
}

int64_t EngineTest::OverWaveSize() const {
    const unsigned char *image = static_cast<const unsigned char *>(LockResource(game->overWave));
    if (image == nullptr) return -1;
    // The length is little-endian in bytes 4 to 7. The top byte is made unsigned before its shift,
    // as an int could overflow into its sign bit.
    uint32_t riffSize = image[4] | (image[5] << 8) | (image[6] << 16) | (uint32_t(image[7]) << 24);
    // The RIFF length leaves out the four-byte tag and the length field itself, hence the 8.
    return int64_t(riffSize) + 8;
}
