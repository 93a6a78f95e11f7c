// The edit control: code page 932 text with a selection. Positions are
// byte offsets that always fall between whole characters. The selection runs
// from its anchor (selStart) to the caret (selEnd), either way round.
#include <algorithm>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/fmt_text.h"
#include "platform/core/formats.h"

namespace plat {

namespace {

size_t CharLength(const std::string &text, size_t pos) {
    return Cp932CharLength(text.data(), text.size(), pos);
}

size_t SelFrom(const Window *edit) {
    return std::min(std::min(edit->selStart, edit->selEnd), edit->text.size());
}

size_t SelTo(const Window *edit) {
    return std::min(std::max(edit->selStart, edit->selEnd), edit->text.size());
}

void Select(Window *edit, size_t anchor, size_t caret) {
    edit->selStart = anchor;
    edit->selEnd = caret;
    MarkModalChanged(edit->handle);
}

void Replace(Window *edit, const std::string &with) {
    size_t start = SelFrom(edit);
    edit->text.replace(start, SelTo(edit) - start, with);
    Select(edit, start + with.size(), start + with.size());
}

// Words are runs of characters that are all spaces or all not: what a
// double click selects and Ctrl with an arrow skips.
bool IsSpaceAt(const std::string &text, size_t pos) {
    return text[pos] == ' ' ||
           (CharLength(text, pos) == 2 && text.compare(pos, 2, "\x81\x40") == 0);
}

size_t WordStart(const std::string &text, size_t pos, bool space) {
    while (pos > 0) {
        size_t before = Cp932CharBefore(text, pos);
        if (IsSpaceAt(text, before) != space) break;
        pos = before;
    }
    return pos;
}

size_t WordEnd(const std::string &text, size_t pos, bool space) {
    while (pos < text.size() && IsSpaceAt(text, pos) == space) pos += CharLength(text, pos);
    return pos;
}

// Ctrl+Left: to the start of this word or the one before; Ctrl+Right: to
// the start of the next one.
size_t PreviousWord(const std::string &text, size_t pos) {
    return WordStart(text, WordStart(text, pos, true), false);
}

size_t NextWord(const std::string &text, size_t pos) {
    if (pos >= text.size()) return pos;
    return WordEnd(text, WordEnd(text, pos, IsSpaceAt(text, pos)), true);
}

size_t FromUtf8Offset(const std::string &cp932, int utf8Offset) {
    // Walk the characters until their UTF-8 form reaches the offset.
    size_t pos = 0;
    size_t utf8 = 0;
    while (pos < cp932.size()) {
        size_t n = CharLength(cp932, pos);
        size_t width = Cp932ToUtf8(cp932.data() + pos, n).size();
        if (utf8 + width > static_cast<size_t>(std::max(0, utf8Offset))) break;
        utf8 += width;
        pos += n;
    }
    return pos;
}

// What a paste inserts: the clipboard's first line, without the characters
// that code page 932 cannot hold.
std::string PastedText(const std::string &utf8) {
    std::string line = utf8.substr(0, utf8.find_first_of("\r\n"));
    std::string out;
    for (size_t i = 0; i < line.size();) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        std::string one = line.substr(i, n);
        std::string converted = Utf8ToCp932(one);
        if (converted != "?" || one == "?") out += converted;
        i += n;
    }
    return out;
}

void Copy(const Window *edit) {
    Backend *backend = CurrentBackend();
    size_t from = SelFrom(edit), to = SelTo(edit);
    if (backend && to > from)
        backend->SetClipboardText(Cp932ToUtf8(edit->text.data() + from, to - from));
}

void Paste(Window *edit) {
    Backend *backend = CurrentBackend();
    std::string text = backend ? PastedText(backend->ClipboardText()) : std::string();
    if (!text.empty()) EditInsertText(edit, text);
}

// Text the user selected becomes the primary selection, as in X programs;
// a selection the program makes does not.
void OfferSelection(const Window *edit) {
    Backend *backend = CurrentBackend();
    size_t from = SelFrom(edit), to = SelTo(edit);
    if (backend && to > from)
        backend->SetPrimarySelectionText(Cp932ToUtf8(edit->text.data() + from, to - from));
}

}  // namespace

// Character boundaries are found by scanning from the start: trail bytes
// overlap lead bytes, so no byte tells on its own where it stands.
size_t Cp932Boundary(const std::string &text, size_t pos) {
    size_t i = 0;
    while (i < pos && i < text.size()) {
        size_t step = CharLength(text, i);
        if (i + step > pos) break;
        i += step;
    }
    return i;
}

size_t Cp932CharBefore(const std::string &text, size_t pos) {
    size_t i = 0, previous = 0;
    while (i < pos && i < text.size()) {
        previous = i;
        i += CharLength(text, i);
    }
    return previous;
}

void EditInsertText(Window *edit, const std::string &cp932) {
    // Control characters are keys, not text.
    std::string clean;
    for (size_t i = 0; i < cp932.size();) {
        size_t step = CharLength(cp932, i);
        if (step == 1 && static_cast<unsigned char>(cp932[i]) < 0x20) {
            ++i;
            continue;
        }
        if (step == 2 || !IsCp932LeadByte(static_cast<unsigned char>(cp932[i]))) {
            clean.append(cp932, i, step);
        }
        i += step;
    }
    Replace(edit, clean);
}

void EditKey(Window *edit, UINT vk) {
    const std::string &text = edit->text;
    const bool shift = State().keyDown[VK_SHIFT];
    const bool ctrl = State().keyDown[VK_CONTROL];
    size_t caret = std::min(edit->selEnd, text.size());
    bool selection = edit->selStart != edit->selEnd;
    // Where an arrow, Home or End takes the caret. Without Shift a selection
    // collapses: Left and Right stop at its ends.
    size_t to = caret;
    switch (vk) {
        case VK_LEFT:
            to = ctrl                  ? PreviousWord(text, caret)
                 : selection && !shift ? SelFrom(edit)
                                       : Cp932CharBefore(text, caret);
            break;
        case VK_RIGHT:
            to = ctrl                  ? NextWord(text, caret)
                 : selection && !shift ? SelTo(edit)
                                       : caret + CharLength(text, caret);
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = text.size();
            break;
        case VK_BACK:
            if (!selection && caret > 0) edit->selStart = Cp932CharBefore(text, caret);
            Replace(edit, std::string());
            return;
        case VK_DELETE:
            if (shift) {
                Copy(edit);  // Shift+Delete cuts
            } else if (!selection) {
                edit->selEnd = caret + CharLength(text, caret);
            }
            Replace(edit, std::string());
            return;
        case VK_INSERT:
            if (ctrl) Copy(edit);
            if (shift && !ctrl) Paste(edit);
            return;
        case 'C':
        case 'X':
        case 'V':
            if (!ctrl) return;
            if (vk != 'V') Copy(edit);
            if (vk == 'X') Replace(edit, std::string());
            if (vk == 'V') Paste(edit);
            return;
        default:
            return;
    }
    Select(edit, shift ? edit->selStart : to, to);
    if (shift) OfferSelection(edit);
}

void EditPress(Window *edit, int utf8Offset, int clicks) {
    const std::string &text = edit->text;
    size_t at = FromUtf8Offset(text, utf8Offset);
    if (clicks >= 2 && !text.empty()) {
        // The word under the pointer: the character after the click, or the
        // last one at the very end.
        size_t in = at < text.size() ? at : Cp932CharBefore(text, at);
        bool space = IsSpaceAt(text, in);
        Select(edit, WordStart(text, in, space), WordEnd(text, in, space));
        OfferSelection(edit);
        return;
    }
    Select(edit, State().keyDown[VK_SHIFT] ? edit->selStart : at, at);
    OfferSelection(edit);
}

void EditDrag(Window *edit, int utf8Offset) {
    Select(edit, edit->selStart, FromUtf8Offset(edit->text, utf8Offset));
    OfferSelection(edit);
}

void EditPastePrimary(Window *edit, int utf8Offset) {
    size_t at = FromUtf8Offset(edit->text, utf8Offset);
    Select(edit, at, at);
    Backend *backend = CurrentBackend();
    std::string text = backend ? PastedText(backend->PrimarySelectionText()) : std::string();
    if (!text.empty()) EditInsertText(edit, text);
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *edit = LookupWindow(hwnd);
    if (!edit) return 0;
    switch (msg) {
        case WM_SETTEXT:
            edit->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
            edit->selStart = edit->selEnd = 0;
            MarkModalChanged(hwnd);
            return TRUE;
        case EM_SETSEL: {
            LONG start = static_cast<LONG>(wParam);
            LONG end = static_cast<LONG>(lParam);
            size_t length = edit->text.size();
            if (start < 0) {
                // -1 removes the selection and leaves the caret where it is.
                edit->selStart = edit->selEnd;
            } else {
                size_t from = std::min<size_t>(static_cast<size_t>(start), length);
                size_t to = end < 0 ? length : std::min<size_t>(static_cast<size_t>(end), length);
                if (from > to) std::swap(from, to);
                edit->selStart = Cp932Boundary(edit->text, from);
                edit->selEnd = Cp932Boundary(edit->text, to);
            }
            MarkModalChanged(hwnd);
            return 0;
        }
        case EM_GETSEL: {
            DWORD start = static_cast<DWORD>(SelFrom(edit));
            DWORD end = static_cast<DWORD>(SelTo(edit));
            if (wParam) *reinterpret_cast<DWORD *>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD *>(lParam) = end;
            if (start > 0xFFFF || end > 0xFFFF) return -1;
            return MAKELONG(start, end);
        }
        case WM_KEYDOWN:
            EditKey(edit, static_cast<UINT>(wParam));
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat
