// Menus: the class menu from its RT_MENU template, check marks, and the
// menu bar as the backend draws it.
#include "platform/core/core.h"
#include "platform/core/formats.h"

namespace plat {

namespace {

const uint16_t kTemplateGrayed = 0x0001;   // MF_GRAYED
const uint16_t kTemplateChecked = 0x0008;  // MF_CHECKED

// A popup is built, and registered in core.menus, before its parent stores the handle. The parent
// takes its own number first, so it is lower than those of its popups. The menu stays a local
// until its items are complete, so the nested calls cannot disturb it while they add entries.
HMENU BuildMenu(const std::vector<MenuItemTemplate> &items) {
    Core &core = State();
    uintptr_t handle = kMenuBase + core.nextMenu++;
    Menu menu;
    for (const MenuItemTemplate &t : items) {
        MenuItem item;
        item.text = t.text;
        item.id = t.id;
        item.separator = t.separator;
        item.checked = (t.flags & kTemplateChecked) != 0;
        item.grayed = (t.flags & kTemplateGrayed) != 0;
        if (!t.separator && !t.children.empty()) item.popup = BuildMenu(t.children);
        menu.items.push_back(item);
    }
    core.menus[handle] = menu;
    return reinterpret_cast<HMENU>(handle);
}

// Searches depth first in item order, so of duplicate ids the first one met wins. An item that
// opens a popup is never matched by its own id. The result points into the stored menu, so callers
// can change the item in place.
MenuItem *FindItem(HMENU handle, UINT id, int depth = 0) {
    Menu *menu = FindMenu(handle);
    // Depths 0 to 16 are searched; the limit ends the recursion even if popups refer back to each
    // other.
    if (!menu || depth > 16) return nullptr;
    for (MenuItem &item : menu->items) {
        if (item.popup) {
            if (MenuItem *found = FindItem(item.popup, id, depth + 1)) return found;
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

std::vector<MenuNode> Nodes(HMENU handle, int depth) {
    std::vector<MenuNode> nodes;
    Menu *menu = FindMenu(handle);
    if (!menu || depth > 16) return nodes;
    for (const MenuItem &item : menu->items) {
        MenuNode node;
        node.text = Cp932ToUtf8(item.text.data(), item.text.size());
        node.id = item.id;
        node.separator = item.separator;
        node.checked = item.checked;
        if (item.popup) node.children = Nodes(item.popup, depth + 1);
        nodes.push_back(node);
    }
    return nodes;
}

// The menu a window bar shows that contains `handle`, or null.
bool BelongsTo(HMENU root, HMENU handle, int depth = 0) {
    // Tested before the lookup, so the bar itself counts as belonging to it, not only its popups.
    if (root == handle) return true;
    Menu *menu = FindMenu(root);
    if (!menu || depth > 16) return false;
    for (const MenuItem &item : menu->items) {
        if (item.popup && BelongsTo(item.popup, handle, depth + 1)) return true;
    }
    return false;
}

}  // namespace

// BuildMenu runs only after the template has parsed, so a failure leaves no menu registered.
HMENU LoadMenuFromResource(const char *name) {
    const ResEntry *entry = FindProgramResource(RT_MENU, name);
    if (!entry) return nullptr;
    std::vector<MenuItemTemplate> bar;
    if (!ParseMenuTemplate(entry->data, entry->size, &bar)) return nullptr;
    return BuildMenu(bar);
}

std::vector<MenuNode> MenuBar(HMENU menu) {
    return Nodes(menu, 0);
}

// A change in a nested popup resends the whole bar, while a menu not reachable from the main one
// sends nothing.
void NotifyMenu(HMENU menu) {
    HMENU main = MainMenu();
    Backend *backend = CurrentBackend();
    if (main && backend && BelongsTo(main, menu)) backend->MenuChanged(MenuBar(main));
}

bool MenuItemChecked(HMENU menu, UINT id) {
    MenuItem *item = FindItem(menu, id);
    return item && item->checked;
}

void DestroyMenuTree(HMENU handle) {
    Menu *menu = FindMenu(handle);
    if (!menu) return;
    // The popup handles are copied out because the erase destroys the items they are read from.
    // Erasing before the recursion also means that a menu met twice is simply not found the second
    // time.
    std::vector<HMENU> popups;
    for (const MenuItem &item : menu->items) {
        if (item.popup) popups.push_back(item.popup);
    }
    State().menus.erase(reinterpret_cast<uintptr_t>(handle));
    for (HMENU popup : popups) DestroyMenuTree(popup);
}

}  // namespace plat

using namespace plat;

extern "C" {

HMENU WINAPI GetMenu(HWND hwnd) {
    Window *w = LookupWindow(hwnd);
    return w ? w->menu : nullptr;
}

// By position, the index applies to this menu alone; by id, popups are searched too. With three
// items, position 2 is the last and position 3 returns -1.
DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
    JournalCall("CheckMenuItem", {static_cast<int64_t>(item), static_cast<int64_t>(check)});
    MenuItem *target = nullptr;
    if (check & MF_BYPOSITION) {
        Menu *m = FindMenu(menu);
        if (m && item < m->items.size()) target = &m->items[item];
    } else {
        target = FindItem(menu, item);
    }
    if (!target) return static_cast<DWORD>(-1);
    DWORD previous = target->checked ? MF_CHECKED : MF_UNCHECKED;
    bool checked = (check & MF_CHECKED) != 0;
    // Setting the state an item already has does not resend the bar.
    if (checked != target->checked) {
        target->checked = checked;
        NotifyMenu(menu);
    }
    return previous;
}

}  // extern "C"
