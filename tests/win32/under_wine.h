// Whether the tests run on Wine rather than on Windows or our own layer:
// a few cases meet a known limit of Wine and say so instead of failing.
#ifndef TUMBRAVU_TESTS_WIN32_UNDER_WINE_H
#define TUMBRAVU_TESTS_WIN32_UNDER_WINE_H

#include <windows.h>

inline bool UnderWine() {
#ifdef _WIN32
    // Wine's ntdll exports its version; Windows' does not.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != NULL && GetProcAddress(ntdll, "wine_get_version") != NULL;
#else
    return false;  // natively the tests run on our own layer
#endif
}

#endif
