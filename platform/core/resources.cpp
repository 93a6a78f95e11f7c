// The program's resources: the .res image embedded at build time, and the
// KERNEL32 and USER32 calls that find and read it.
#include <windows.h>
#include <cstring>

#include "platform/core/fmt_bytes.h"
#include "platform/core/fmt_text.h"
#include "platform/core/formats.h"

extern "C" const unsigned char tumbravu_resource_image[];
extern "C" const unsigned long tumbravu_resource_image_size;

namespace plat {
namespace {

// The address a 32-bit program's module is loaded at by default; any fixed
// non-null value would do, since only the handle's identity matters.
HINSTANCE const kProgramInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x00400000));

bool IsProgramModule(HMODULE module) {
    return module == nullptr || module == kProgramInstance;
}

// "#123" names id 123, as Win32 reads it.
bool ParseHashId(const char *text, uint16_t *id) {
    if (text[0] != '#' || text[1] == '\0') return false;
    uint32_t v = 0;
    for (const char *p = text + 1; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<uint32_t>(*p - '0');
        if (v > 0xFFFF) return false;
    }
    *id = static_cast<uint16_t>(v);
    return true;
}

bool Matches(const ResName &have, const char *want) {
    if (IS_INTRESOURCE(want)) {
        return have.isId && have.id == static_cast<uint16_t>(reinterpret_cast<uintptr_t>(want));
    }
    uint16_t id = 0;
    if (ParseHashId(want, &id)) return have.isId && have.id == id;
    return !have.isId && EqualNoCase(Utf16ToCp932(have.name), want);
}

const ResEntry *FromHandle(HRSRC handle) {
    const std::vector<ResEntry> &all = ProgramResources();
    const ResEntry *entry = reinterpret_cast<const ResEntry *>(handle);
    // Compared as numbers: a handle that is no entry's address, even one
    // pointing inside the table, is refused rather than read.
    uintptr_t first = reinterpret_cast<uintptr_t>(all.data());
    uintptr_t at = reinterpret_cast<uintptr_t>(handle);
    if (all.empty() || at < first || (at - first) % sizeof(ResEntry) != 0 ||
        (at - first) / sizeof(ResEntry) >= all.size())
        return nullptr;
    return entry;
}

}  // namespace

const std::vector<ResEntry> &ProgramResources() {
    static const std::vector<ResEntry> entries = [] {
        std::vector<ResEntry> parsed;
        if (!ParseResImage(tumbravu_resource_image, tumbravu_resource_image_size, &parsed)) {
            parsed.clear();
        }
        return parsed;
    }();
    return entries;
}

const ResEntry *FindProgramResource(const char *type, const char *name) {
    if (type == nullptr || name == nullptr) return nullptr;
    for (const ResEntry &entry : ProgramResources()) {
        if (Matches(entry.type, type) && Matches(entry.name, name)) return &entry;
    }
    return nullptr;
}

HINSTANCE ProgramInstance() {
    return kProgramInstance;
}

}  // namespace plat

extern "C" {

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    // The program is the only module there is.
    return name == nullptr ? plat::kProgramInstance : nullptr;
}

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!plat::IsProgramModule(module)) return nullptr;
    const plat::ResEntry *entry = plat::FindProgramResource(type, name);
    return reinterpret_cast<HRSRC>(const_cast<plat::ResEntry *>(entry));
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
    if (!plat::IsProgramModule(module)) return nullptr;
    const plat::ResEntry *entry = plat::FromHandle(resource);
    if (entry == nullptr) return nullptr;
    // The image is resident, so the loaded resource is its bytes.
    return const_cast<uint8_t *>(entry->data);
}

LPVOID WINAPI LockResource(HGLOBAL data) {
    return data;
}

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
    if (!plat::IsProgramModule(module)) return 0;
    const plat::ResEntry *entry = plat::FromHandle(resource);
    return entry == nullptr ? 0 : entry->size;
}

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize <= 0) return 0;
    buffer[0] = '\0';
    if (!plat::IsProgramModule(instance) || id > 0xFFFF) return 0;

    // Strings live in blocks of sixteen: block id/16 + 1, each string a
    // WORD count of UTF-16 units and the units, no terminator.
    const plat::ResEntry *block =
        plat::FindProgramResource(RT_STRING, MAKEINTRESOURCEA((id >> 4) + 1));
    if (block == nullptr) return 0;
    plat::ByteReader r(block->data, block->size);
    for (UINT i = 0; i < (id & 15); ++i) r.Skip(static_cast<size_t>(r.U16()) * 2);
    uint16_t units = r.U16();
    if (r.Failed() || r.Remaining() < static_cast<size_t>(units) * 2) return 0;

    std::u16string text;
    for (uint16_t i = 0; i < units; ++i) text.push_back(static_cast<char16_t>(r.U16()));
    std::string converted = plat::Utf16ToCp932(text);
    size_t n =
        plat::Cp932Fit(converted.data(), converted.size(), static_cast<size_t>(bufferSize) - 1);
    std::memcpy(buffer, converted.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

}  // extern "C"
