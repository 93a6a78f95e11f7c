#include "runtime/win32/exit_list.h"

#include <windows.h>

namespace {

struct ExitEntry {
    void (*function)();
    ExitEntry *next;
};

ExitEntry *exitList = NULL;

}  // namespace

extern "C" int atexit(void (*function)()) {
    ExitEntry *entry = static_cast<ExitEntry *>(HeapAlloc(GetProcessHeap(), 0, sizeof(ExitEntry)));
    if (entry == NULL) return -1;
    entry->function = function;
    entry->next = exitList;
    exitList = entry;
    return 0;
}

void RunExitList() {
    // Taken off the list before the call: a function that registers another
    // one gets it run too, and none runs twice.
    while (exitList != NULL) {
        ExitEntry *entry = exitList;
        exitList = entry->next;
        entry->function();
        HeapFree(GetProcessHeap(), 0, entry);
    }
}
