// The colours of the classic Windows look that the backends' menu bars and
// modal windows are drawn in.
#ifndef TUMBRAVU_PLATFORM_WIDGETS_LOOK_H
#define TUMBRAVU_PLATFORM_WIDGETS_LOOK_H

#include <cstdint>

namespace widgets {

const uint32_t kFace = 0xC0C0C0;
const uint32_t kShadow = 0x808080;
const uint32_t kLight = 0xFFFFFF;
const uint32_t kDark = 0x000000;
const uint32_t kText = 0x000000;
const uint32_t kHighlight = 0x000080;
const uint32_t kHighlightText = 0xFFFFFF;
const uint32_t kWindow = 0xFFFFFF;

// The check mark of a menu item, 7 x 7: '#' is ink, '.' is left as it is.
const int kCheckMarkSize = 7;
const char *const kCheckMarkRows[kCheckMarkSize] = {"......#", ".....##", "#...###", "##.###.",
                                                    "#####..", ".###...", "..#...."};

// Milliseconds between a caret's blinks.
const uint32_t kCaretBlinkMs = 530;

}  // namespace widgets

#endif
