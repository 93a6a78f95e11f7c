// The exe's entry point, in place of a C runtime's: Windows 95 as first sold
// has no msvcrt.dll, so the program starts on KERNEL32 alone. It runs the
// static constructors, hands WinMain the command line and show state, runs
// what atexit registered and ends the process with WinMain's result.
#include <windows.h>

#include "runtime/win32/command_line.h"
#include "runtime/win32/exit_list.h"

// Laid out by the linker's script for PE images: a -1 (or a count), the
// constructors of every object linked in, then a 0.
typedef void (*StaticFunction)();
extern "C" StaticFunction __CTOR_LIST__[];

namespace {

// GCC's .ctors entries run from the last to the first: later entries belong
// to earlier-linked objects and to higher constructor priorities.
void RunStaticConstructors() {
    int count = 0;
    while (__CTOR_LIST__[count + 1] != 0) ++count;
    for (int i = count; i >= 1; --i) __CTOR_LIST__[i]();
}

int ShowStateOf(const STARTUPINFOA &startup) {
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

}  // namespace

// Windows calls the entry with no promise about the stack's alignment beyond
// four bytes, and with nothing to return to: ExitProcess ends it.
extern "C" __attribute__((force_align_arg_pointer, noreturn)) void TumbravuStartup() {
    RunStaticConstructors();
    STARTUPINFOA startup;
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    char *commandTail = const_cast<char *>(SkipProgramName(GetCommandLineA()));
    int result = WinMain(GetModuleHandleA(NULL), NULL, commandTail, ShowStateOf(startup));
    RunExitList();
    ExitProcess(static_cast<UINT>(result));
}
