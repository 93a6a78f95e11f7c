// malloc/free and new/delete, all over the process heap. The game never
// frees memory another allocator owns, so one heap serves both.
#include <windows.h>
#include <new>
#include <stddef.h>

namespace {

void *Allocate(size_t size) {
    // What HeapAlloc gives for zero bytes is not promised alike on every
    // Windows; one byte gives every allocation an address of its own.
    return HeapAlloc(GetProcessHeap(), 0, size == 0 ? 1 : size);
}

void Release(void *block) {
    if (block != NULL) HeapFree(GetProcessHeap(), 0, block);
}

// With exceptions left out, a failed new can only end the program, as an
// uncaught bad_alloc would; 3 is the code a C runtime's abort gives.
void *AllocateOrEnd(size_t size) {
    void *block = Allocate(size);
    if (block == NULL) ExitProcess(3);
    return block;
}

}  // namespace

extern "C" void *malloc(size_t size) {
    return Allocate(size);
}
extern "C" void free(void *block) {
    Release(block);
}

void *operator new(size_t size) {
    return AllocateOrEnd(size);
}
void *operator new[](size_t size) {
    return AllocateOrEnd(size);
}
void *operator new(size_t size, const std::nothrow_t &) noexcept {
    return Allocate(size);
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
    return Allocate(size);
}
void operator delete(void *block) noexcept {
    Release(block);
}
void operator delete[](void *block) noexcept {
    Release(block);
}
void operator delete(void *block, size_t) noexcept {
    Release(block);
}
void operator delete[](void *block, size_t) noexcept {
    Release(block);
}
