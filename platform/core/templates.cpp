// Classic dialog templates (DLGTEMPLATE and its items) and menu templates
// (MENUITEMTEMPLATEHEADER and its items), as RT_DIALOG and RT_MENU hold them.
// Strings are UTF-16 and come out in code page 932.
#include "platform/core/fmt_bytes.h"
#include "platform/core/fmt_text.h"
#include "platform/core/formats.h"

namespace plat {
namespace {

const uint32_t kDsSetFont = 0x40;
const uint16_t kMfPopup = 0x10;
const uint16_t kMfEnd = 0x80;
const uint16_t kMfSeparator = 0x800;
// Menus nest a few levels at most; a deeper template is refused rather than
// read with ever deeper recursion.
const int kMaxMenuDepth = 16;

struct SzOrOrd {
    bool isOrdinal = false;
    uint16_t ordinal = 0;
    std::u16string text;
};

// 0x0000: nothing; 0xFFFF: a WORD ordinal follows; else a NUL-terminated string.
bool ReadSzOrOrd(ByteReader *r, SzOrOrd *out) {
    if (r->Remaining() < 2) return false;
    uint16_t first = PeekU16(r->Here());
    if (first == 0xFFFF) {
        r->U16();
        out->isOrdinal = true;
        out->ordinal = r->U16();
        return !r->Failed();
    }
    return r->Utf16z(&out->text);
}

// The predefined control classes, by atom and by the names windres writes
// (it keeps the class strings of CONTROL statements, upper-cased).
const char *const kClassNames[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};

bool ClassName(const SzOrOrd &cls, std::string *out) {
    if (cls.isOrdinal) {
        if (cls.ordinal < 0x80 || cls.ordinal > 0x85) return false;
        *out = kClassNames[cls.ordinal - 0x80];
        return true;
    }
    std::string name = Utf16ToCp932(cls.text);
    for (const char *known : kClassNames) {
        if (EqualNoCase(known, name)) {
            *out = known;
            return true;
        }
    }
    *out = name;  // a registered class, by its own name
    return !name.empty();
}

bool ReadMenuItems(ByteReader *r, int depth, std::vector<MenuItemTemplate> *items) {
    if (depth > kMaxMenuDepth) return false;
    for (;;) {
        MenuItemTemplate item;
        item.flags = r->U16();
        bool popup = (item.flags & kMfPopup) != 0;
        if (!popup) item.id = r->U16();
        std::u16string text;
        if (!r->Utf16z(&text)) return false;
        item.text = Utf16ToCp932(text);
        // windres and rc write a separator as an item with no id and no text.
        item.separator =
            !popup && ((item.flags & kMfSeparator) != 0 || (item.id == 0 && text.empty()));
        if (popup && !ReadMenuItems(r, depth + 1, &item.children)) return false;
        bool last = (item.flags & kMfEnd) != 0;
        items->push_back(std::move(item));
        if (last) return true;
    }
}

}  // namespace

bool ParseDialogTemplate(const uint8_t *data, size_t size, DialogTemplate *out) {
    if (data == nullptr) return false;
    ByteReader r(data, size);
    // The extended form starts with version 1 and 0xFFFF; it is not read.
    if (size >= 4 && PeekU16(data) == 1 && PeekU16(data + 2) == 0xFFFF) return false;

    *out = DialogTemplate();
    out->style = r.U32();
    out->exStyle = r.U32();
    uint16_t count = r.U16();
    out->x = r.S16();
    out->y = r.S16();
    out->cx = r.S16();
    out->cy = r.S16();
    SzOrOrd menu, cls, title;
    if (!ReadSzOrOrd(&r, &menu) || !ReadSzOrOrd(&r, &cls) || !ReadSzOrOrd(&r, &title)) return false;
    if (title.isOrdinal) return false;
    out->caption = Utf16ToCp932(title.text);
    if (out->style & kDsSetFont) {
        out->pointSize = r.U16();
        std::u16string face;
        if (!r.Utf16z(&face)) return false;
        out->font = Utf16ToCp932(face);
    }

    for (uint16_t i = 0; i < count; ++i) {
        DialogItemTemplate item;
        r.AlignDword();
        item.style = r.U32();
        item.exStyle = r.U32();
        item.x = r.S16();
        item.y = r.S16();
        item.cx = r.S16();
        item.cy = r.S16();
        item.id = r.U16();
        SzOrOrd itemClass, text;
        if (!ReadSzOrOrd(&r, &itemClass) || !ClassName(itemClass, &item.className)) return false;
        if (!ReadSzOrOrd(&r, &text)) return false;
        // An ordinal text names a resource (an icon of a static control);
        // such a control shows no text.
        if (!text.isOrdinal) item.text = Utf16ToCp932(text.text);
        // Creation data: a size word that counts itself, then the data; a
        // lone 0 means none. A size of 1 cannot hold its own word.
        uint16_t extra = r.U16();
        if (extra == 1 || (extra > 1 && !r.Skip(extra - 2u)) || r.Failed()) return false;
        out->items.push_back(std::move(item));
    }
    return !r.Failed();
}

bool ParseMenuTemplate(const uint8_t *data, size_t size, std::vector<MenuItemTemplate> *bar) {
    bar->clear();
    if (data == nullptr) return false;
    ByteReader r(data, size);
    uint16_t version = r.U16();
    uint16_t offset = r.U16();
    if (r.Failed() || version != 0 || !r.Skip(offset)) return false;
    if (!ReadMenuItems(&r, 0, bar)) {
        bar->clear();
        return false;
    }
    return true;
}

}  // namespace plat
