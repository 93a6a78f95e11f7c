// The edit control: code page 932 text with a selection. Positions are
// byte offsets that always fall between whole characters.
#include <algorithm>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/fmt_text.h"

namespace plat {

namespace {

size_t CharLength(const std::string &text, size_t pos) {
    return Cp932CharLength(text.data(), text.size(), pos);
}

void Replace(Window *edit, const std::string &with) {
    size_t start = std::min(edit->selStart, edit->text.size());
    size_t end = std::min(std::max(edit->selEnd, start), edit->text.size());
    edit->text.replace(start, end - start, with);
    edit->selStart = edit->selEnd = start + with.size();
    MarkModalChanged(edit->handle);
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
    size_t caret = edit->selEnd;
    bool selection = edit->selStart != edit->selEnd;
    switch (vk) {
        case VK_BACK:
            if (!selection && caret > 0) edit->selStart = Cp932CharBefore(text, caret);
            Replace(edit, std::string());
            break;
        case VK_DELETE:
            if (!selection) edit->selEnd = caret + CharLength(text, caret);
            Replace(edit, std::string());
            break;
        case VK_LEFT:
            caret = selection ? edit->selStart : Cp932CharBefore(text, caret);
            edit->selStart = edit->selEnd = caret;
            MarkModalChanged(edit->handle);
            break;
        case VK_RIGHT:
            caret = selection ? edit->selEnd : caret + CharLength(text, caret);
            edit->selStart = edit->selEnd = caret;
            MarkModalChanged(edit->handle);
            break;
        case VK_HOME:
            edit->selStart = edit->selEnd = 0;
            MarkModalChanged(edit->handle);
            break;
        case VK_END:
            edit->selStart = edit->selEnd = text.size();
            MarkModalChanged(edit->handle);
            break;
        default:
            break;
    }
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
            DWORD start = static_cast<DWORD>(edit->selStart);
            DWORD end = static_cast<DWORD>(edit->selEnd);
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
