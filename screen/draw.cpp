// The three drawing operations: every picture on the screen is a straight
// copy of a sheet region into the paint's device context.
#include "engine/game.h"
#include "screen/layout.h"

namespace {

// The sheet column of the tile that shows cell code `code`.
int32_t TileSourceX(int32_t code) {
    return code == CELL_EMPTY ? SHEET_EMPTY_X : TILE_SIZE * code;
}

}  // namespace

void Game::DrawPanel() {
    const int32_t left = clientRect.left;
    const int32_t top = clientRect.top;
    BitBlt(paintDC, TITLE_X + left, TITLE_Y + top, TITLE_WIDTH, TITLE_HEIGHT, spriteDC,
           SHEET_TITLE_X, SHEET_TITLE_Y, SRCCOPY);
    BitBlt(paintDC, LABEL_X + left, LABEL_Y + top, LABEL_WIDTH, LABEL_HEIGHT, spriteDC,
           SHEET_LABEL_X, SHEET_LABEL_Y, SRCCOPY);

    // Most significant digit first; each box is drawn over the right border
    // of the one before it.
    const int32_t digits[SCORE_DIGITS] = {
        score / 10000, (score % 10000) / 1000, (score % 1000) / 100, (score % 100) / 10, score % 10,
    };
    for (int32_t n = 0; n < SCORE_DIGITS; ++n) {
        BitBlt(paintDC, DIGITS_X + DIGIT_STEP * n + left, DIGITS_Y + top, DIGIT_WIDTH, DIGIT_HEIGHT,
               spriteDC, DIGIT_WIDTH * digits[n], SHEET_DIGIT_Y, SRCCOPY);
    }

    BitBlt(paintDC, PAD_X + left, PAD_Y + top, PAD_SIZE, PAD_SIZE, spriteDC, SHEET_PAD_X,
           SHEET_PAD_Y, SRCCOPY);
}

void Game::DrawPreview() {
    const int32_t left = clientRect.left;
    const int32_t top = clientRect.top;
    // The whole ground first, so the previous next piece never lingers.
    for (int32_t i = 0; i < PREVIEW_COLUMNS; ++i) {
        for (int32_t j = 0; j < PREVIEW_ROWS; ++j) {
            BitBlt(paintDC, PREVIEW_X + TILE_SIZE * i + left, PREVIEW_Y + TILE_SIZE * j + top,
                   TILE_SIZE, TILE_SIZE, spriteDC, SHEET_PREVIEW_X, SHEET_PREVIEW_Y, SRCCOPY);
        }
    }
    for (int32_t c = 0; c < 4; ++c) {
        BitBlt(paintDC, PREVIEW_PIVOT_X + TILE_SIZE * next.cells[c].dx + left,
               PREVIEW_PIVOT_Y + TILE_SIZE * next.cells[c].dy + top, TILE_SIZE, TILE_SIZE, spriteDC,
               TILE_SIZE * next.kind, SHEET_TILE_Y, SRCCOPY);
    }
}

void Game::DrawGrid(const int32_t *grid) {
    const int32_t left = clientRect.left;
    const int32_t top = clientRect.top;
    for (int32_t y = 0; y < GRID_ROWS; ++y) {
        for (int32_t x = 0; x < GRID_COLUMNS; ++x) {
            BitBlt(paintDC, WELL_X + TILE_SIZE * x + left, WELL_Y + TILE_SIZE * y + top, TILE_SIZE,
                   TILE_SIZE, spriteDC, TileSourceX(grid[CellIndex(x, y)]), SHEET_TILE_Y, SRCCOPY);
        }
    }
}
