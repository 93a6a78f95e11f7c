// The player's controls: keys, the control pad, and how each state of the game
// takes them.
#include <map>

#include "platform/virtual/vt.h"
#include "tests/engine/engine_fixture.h"

namespace {

using ControlsTest = EngineTest;
using Effects = std::vector<std::string>;

// What the platform calls since the last ClearJournal leave behind, whatever
// their order: each timer touched ends armed ("timer 3 every 20", counted
// from now) or stopped, by id; then "repaint" if one was asked for.
Effects EffectsOfCalls() {
    // Keyed by id, so a later call for the same timer replaces the earlier one: a KillTimer
    // followed by a SetTimer on timer 3 reads as armed. The map also sorts by id, which fixes the
    // order of the result whatever order the game made its calls in.
    std::map<int64_t, std::string> timers;
    bool repaint = false;
    for (const vt::Call &call : vt::Journal()) {
        if (call.name == "SetTimer") {
            timers[call.args[0]] =
                "timer " + std::to_string(call.args[0]) + " every " + std::to_string(call.args[1]);
        } else if (call.name == "KillTimer") {
            timers[call.args[0]] = "timer " + std::to_string(call.args[0]) + " stopped";
        } else if (call.name == "InvalidateRect") {
            // Several repaint requests count as one.
            repaint = true;
        }
    }
    Effects out;
    for (const auto &timer : timers) out.push_back(timer.second);
    // Expected lists are compared element by element, so they must name timers by rising id and
    // put "repaint" last.
    if (repaint) out.push_back("repaint");
    return out;
}

// REPAINT stands for an input that moves nothing yet still asks for a paint.
enum Action { SHIFT_LEFT, SHIFT_RIGHT, TURN, DROP, REPAINT };

// dx and dy are offsets from where the piece was placed; turns is the turn count that PieceOf must
// be given to match the piece afterwards.
struct Outcome {
    int dx, dy, turns;
    Effects effects;
};

Outcome Expected(Action action) {
    switch (action) {
        case SHIFT_LEFT:
            return {-1, 0, 0, {"repaint"}};
        case SHIFT_RIGHT:
            return {1, 0, 0, {"repaint"}};
        case TURN:
            return {0, 0, 1, {"repaint"}};
        case DROP:
            // The piece falls one row at once, and timer 3 is armed in the same call.
            return {0, 1, 0, {"timer 3 every 20", "repaint"}};
        case REPAINT:
            // REPAINT shares the return after the switch, which also gives the function a value
            // for an action not listed above.
            break;
    }
    return {0, 0, 0, {"repaint"}};
}

bool Matches(const Piece &piece, const Piece &expected) {
    // Cells are compared index by index, so the same shape with its cells listed in another order
    // does not match.
    for (int i = 0; i < 4; ++i) {
        if (piece.cells[i].dx != expected.cells[i].dx) return false;
        if (piece.cells[i].dy != expected.cells[i].dy) return false;
    }
    return piece.kind == expected.kind;
}

// A T at (4, 8) in open space, in play, moved by `act`; then the outcome is
// checked, the stamped cells included.
template <typename Act>
void CheckOutcome(EngineTest *t, Game *game, Act act, const Outcome &want) {
    act();
    (void)t;
    EXPECT_EQ(game->pieceX, 4 + want.dx);
    EXPECT_EQ(game->pieceY, 8 + want.dy);
    EXPECT_TRUE(Matches(game->current, PieceOf(6, want.turns)));
    // Exactly four filled cells, together with the loop below finding a 6 under each cell of the
    // piece, shows that the old position was erased and nothing else was stamped. This needs a
    // grid that holds only the piece.
    int filled = 0;
    for (int i = 0; i < GRID_CELLS; ++i) filled += game->liveGrid[i] != CELL_EMPTY;
    EXPECT_EQ(filled, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game->liveGrid[CellIndex(game->pieceX + game->current.cells[i].dx,
                                           game->pieceY + game->current.cells[i].dy)],
                  6);
    }
}

struct ClickCase {
    int x, y;
    Action action;
};

// The rows sit on both sides of each border. Taken together they put the pad at x 145 to 234 and y
// 175 to 264: left up to x 174, right from x 205, and between them turn up to y 234 and drop from
// y 235. So (175, 234) turns while (175, 235) drops. The values -32768 and 32767 are the ends of
// the signed 16-bit range that the window procedure can pass on.
const ClickCase kClicks[] = {
    {174, 240, SHIFT_LEFT},  {175, 240, DROP},          {204, 240, DROP},
    {185, 200, TURN},        {205, 200, SHIFT_RIGHT},   {160, 100, REPAINT},
    {235, 200, REPAINT},     {145, 175, SHIFT_LEFT},    {145, 264, SHIFT_LEFT},
    {144, 200, REPAINT},     {160, 174, REPAINT},       {160, 265, REPAINT},
    {234, 175, SHIFT_RIGHT}, {234, 264, SHIFT_RIGHT},   {220, 174, REPAINT},
    {220, 265, REPAINT},     {175, 235, DROP},          {204, 264, DROP},
    {175, 234, TURN},        {190, 175, TURN},          {190, 174, REPAINT},
    {190, 265, REPAINT},     {50, 50, REPAINT},         {0, 0, REPAINT},
    {-1, 200, REPAINT},      {-32768, -32768, REPAINT}, {32767, 32767, REPAINT},
    {160, -32768, REPAINT},  {190, 32767, REPAINT},     {-32768, 240, REPAINT},
};

TEST_F(ControlsTest, PadRegions) {
    for (const ClickCase &c : kClicks) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Place(PieceOf(6, 0), 4, 8);
        // Cleared after Place, so that only calls made by the click itself are counted.
        ClearJournal();
        Outcome want = Expected(c.action);
        CheckOutcome(
            this, game, [&] { game->OnClick(window, c.x, c.y); }, want);
        EXPECT_EQ(EffectsOfCalls(), want.effects);
    }
}

struct KeyCase {
    const char *name;
    WPARAM key;
    Action action;
};

// Shifting a WPARAM rather than an int fills the upper bits at whatever width WPARAM has in the
// build.
const WPARAM kHigh = ~WPARAM(0) << 8;  // every bit above the low eight

// Only the low eight bits choose the action. 0x225 keeps 0x25, which is VK_LEFT, so it shifts
// left; kHigh alone keeps 0 and behaves like code 0.
const KeyCase kKeys[] = {
    {"Left", VK_LEFT, SHIFT_LEFT},
    {"Right", VK_RIGHT, SHIFT_RIGHT},
    {"Up", VK_UP, TURN},
    {"Down", VK_DOWN, DROP},
    {"letter A", 'A', REPAINT},
    {"Shift", VK_SHIFT, REPAINT},
    {"Space", VK_SPACE, REPAINT},
    {"code 0", 0, REPAINT},
    {"code 255", 255, REPAINT},
    {"Left with bit 8", 0x100 | VK_LEFT, SHIFT_LEFT},
    {"Up with high bits", kHigh | VK_UP, TURN},
    {"Right with high bits", kHigh | VK_RIGHT, SHIFT_RIGHT},
    {"Down with bit 30", (WPARAM(1) << 30) | VK_DOWN, DROP},
    {"only high bits", kHigh, REPAINT},
    {"Left with bit 9", 0x225, SHIFT_LEFT},
};

TEST_F(ControlsTest, KeyTable) {
    for (const KeyCase &c : kKeys) {
        SCOPED_TRACE(c.name);
        Place(PieceOf(6, 0), 4, 8);
        ClearJournal();
        Outcome want = Expected(c.action);
        CheckOutcome(
            this, game, [&] { game->OnKey(window, c.key); }, want);
        EXPECT_EQ(EffectsOfCalls(), want.effects);
        // No row has Escape in its low byte, so none may pause the game.
        EXPECT_FALSE(game->paused);
    }
}

TEST_F(ControlsTest, EscapeWithHighBitsPauses) {
    Place(PieceOf(6, 0), 4, 8);
    ClearJournal();
    game->OnKey(window, kHigh | VK_ESCAPE);
    EXPECT_TRUE(game->paused);
    // Pausing asks for no repaint, so the stopped timer is the whole effect.
    EXPECT_EQ(EffectsOfCalls(), Effects({"timer 1 stopped"}));
}

// Each row gives the piece and its start position, then one input that cannot move it. clickX and
// clickY count only when key is 0.
struct RefusedCase {
    const char *name;
    int kind, turns, x, y;
    WPARAM key;  // or 0 for the pad click below
    int clickX, clickY;
    Effects effects;
};

// A refused shift or turn puts the piece back and asks for no repaint; a drop
// that cannot fall still repaints but starts no timer.
const RefusedCase kRefused[] = {
    {"Left at the wall", 1, 0, 0, 8, VK_LEFT, 0, 0, {}},
    {"pad left at the wall", 1, 0, 0, 8, 0, 160, 200, {}},
    {"Right at the wall", 1, 0, 9, 8, VK_RIGHT, 0, 0, {}},
    {"pad right at the wall", 1, 0, 9, 8, 0, 220, 200, {}},
    {"Up against the top", 6, 1, 4, 0, VK_UP, 0, 0, {}},
    {"pad turn against the top", 6, 1, 4, 0, 0, 190, 200, {}},
    {"Down on the floor", 0, 0, 4, 18, VK_DOWN, 0, 0, {"repaint"}},
    {"pad drop on the floor", 0, 0, 4, 18, 0, 190, 250, {"repaint"}},
};

TEST_F(ControlsTest, RefusedMoves) {
    for (const RefusedCase &c : kRefused) {
        SCOPED_TRACE(c.name);
        Place(PieceOf(c.kind, c.turns), c.x, c.y);
        // Taken once the piece is in place, so the comparison below covers the piece's own cells
        // as well as the rest of the grid.
        Snapshot before(*game);
        ClearJournal();
        // Zero can serve as the mark for a click because key code 0 has its own row in the key
        // table.
        if (c.key != 0) {
            game->OnKey(window, c.key);
        } else {
            game->OnClick(window, c.clickX, c.clickY);
        }
        EXPECT_EQ(EffectsOfCalls(), c.effects);
        // ASSERT ends the test at the first differing cell and prints its index, instead of
        // reporting every cell after it.
        for (int i = 0; i < GRID_CELLS; ++i) ASSERT_EQ(game->liveGrid[i], before.grid[i]) << i;
        EXPECT_EQ(game->pieceX, c.x);
        EXPECT_EQ(game->pieceY, c.y);
        EXPECT_TRUE(Matches(game->current, PieceOf(c.kind, c.turns)));
    }
}

// --- States -----------------------------------------------------------------------

enum State { ATTRACT, PLAYING, PAUSED, OVER };
// KEY_OTHER is a key with no action, and CLICK_WELL is a click outside the pad.
enum Input { KEY_LEFT, KEY_ESCAPE, KEY_OTHER, CLICK_LEFT, CLICK_DROP, CLICK_WELL };

struct StateCase {
    State state;
    Input input;
    int dx, dy;
    bool pausedAfter;
    Effects effects;
};

// Each of the four states meets each of the six inputs. In ATTRACT the first input stops timer 2
// and is also carried out, so Left already shifts the piece. In PAUSED, keys other than Escape do
// nothing, while clicks still act and leave the game paused. In OVER no input has any effect.
const StateCase kStates[] = {
    {ATTRACT, KEY_LEFT, -1, 0, false, {"timer 2 stopped", "repaint"}},
    {ATTRACT, KEY_ESCAPE, 0, 0, true, {"timer 1 stopped", "timer 2 stopped"}},
    {ATTRACT, KEY_OTHER, 0, 0, false, {"timer 2 stopped", "repaint"}},
    {ATTRACT, CLICK_LEFT, -1, 0, false, {"timer 2 stopped", "repaint"}},
    {ATTRACT, CLICK_DROP, 0, 1, false, {"timer 2 stopped", "timer 3 every 20", "repaint"}},
    {ATTRACT, CLICK_WELL, 0, 0, false, {"timer 2 stopped", "repaint"}},
    {PLAYING, KEY_LEFT, -1, 0, false, {"repaint"}},
    {PLAYING, KEY_ESCAPE, 0, 0, true, {"timer 1 stopped"}},
    {PLAYING, KEY_OTHER, 0, 0, false, {"repaint"}},
    {PLAYING, CLICK_LEFT, -1, 0, false, {"repaint"}},
    {PLAYING, CLICK_DROP, 0, 1, false, {"timer 3 every 20", "repaint"}},
    {PLAYING, CLICK_WELL, 0, 0, false, {"repaint"}},
    {PAUSED, KEY_LEFT, 0, 0, true, {}},
    {PAUSED, KEY_ESCAPE, 0, 0, false, {"timer 1 every 1000"}},
    {PAUSED, KEY_OTHER, 0, 0, true, {}},
    {PAUSED, CLICK_LEFT, -1, 0, true, {"repaint"}},
    {PAUSED, CLICK_DROP, 0, 1, true, {"timer 3 every 20", "repaint"}},
    {PAUSED, CLICK_WELL, 0, 0, true, {"repaint"}},
    {OVER, KEY_LEFT, 0, 0, false, {}},
    {OVER, KEY_ESCAPE, 0, 0, false, {}},
    {OVER, KEY_OTHER, 0, 0, false, {}},
    {OVER, CLICK_LEFT, 0, 0, false, {}},
    {OVER, CLICK_DROP, 0, 0, false, {}},
    {OVER, CLICK_WELL, 0, 0, false, {}},
};

TEST_F(ControlsTest, StateTable) {
    for (const StateCase &c : kStates) {
        // The trace prints enum values: "state 2 input 4" is PAUSED with CLICK_DROP.
        SCOPED_TRACE("state " + std::to_string(c.state) + " input " + std::to_string(c.input));
        Place(PieceOf(6, 0), 4, 8);
        // The state fields are set after Place, so they hold whatever Place itself assigns.
        game->userStarted = c.state != ATTRACT;
        game->paused = c.state == PAUSED;
        game->gameOver = c.state == OVER;
        game->active = c.state != OVER;
        ClearJournal();
        switch (c.input) {
            case KEY_LEFT:
                game->OnKey(window, VK_LEFT);
                break;
            case KEY_ESCAPE:
                game->OnKey(window, VK_ESCAPE);
                break;
            case KEY_OTHER:
                game->OnKey(window, 'Q');
                break;
            case CLICK_LEFT:
                // This point lies in the pad's left region; (190, 250) below is in the drop region
                // and (50, 50) is off the pad.
                game->OnClick(window, 160, 200);
                break;
            case CLICK_DROP:
                game->OnClick(window, 190, 250);
                break;
            case CLICK_WELL:
                game->OnClick(window, 50, 50);
                break;
        }
        EXPECT_EQ(EffectsOfCalls(), c.effects);
        // ATTRACT rows start with this false, so for them it checks that any of the inputs marks
        // the game as started; the other rows check that it stays set.
        EXPECT_TRUE(game->userStarted);
        EXPECT_EQ(game->paused, c.pausedAfter);
        EXPECT_EQ(game->pieceX, 4 + c.dx);
        EXPECT_EQ(game->pieceY, 8 + c.dy);
        EXPECT_EQ(game->gameOver, c.state == OVER);
    }
}

TEST_F(ControlsTest, ReleaseOnlyEndsTheFastDrop) {
    // A release must behave the same while paused: it neither resumes the game nor moves the
    // piece.
    for (bool paused : {false, true}) {
        Place(PieceOf(6, 0), 4, 8);
        game->paused = paused;
        Snapshot before(*game);
        ClearJournal();
        game->OnRelease(window);
        // The stop is expected although this test starts no fast drop, since a release ends it
        // without regard to what came before.
        EXPECT_EQ(EffectsOfCalls(), Effects({"timer 3 stopped"}));
        for (int i = 0; i < GRID_CELLS; ++i) ASSERT_EQ(game->liveGrid[i], before.grid[i]);
        EXPECT_EQ(game->paused, paused);
        EXPECT_EQ(game->pieceY, 8);
    }
}

}  // namespace
