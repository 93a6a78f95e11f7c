// atexit, which the compiler calls to destroy static objects, and the run of
// what it registered when WinMain returns.
#pragma once

extern "C" int atexit(void (*function)());

// Calls the registered functions once each, the last registered first.
void RunExitList();
