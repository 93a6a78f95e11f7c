// The KERNEL32 file calls on POSIX files, and the Windows directory, which is
// the user's data folder for the program.
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/backend.h"

namespace plat {
namespace {

// Share-mode bits with their Win32 values; the game passes 0.
const DWORD kFileShareRead = 0x1;
const DWORD kFileShareWrite = 0x2;

struct OpenFile {
    bool used = false;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    DWORD access = 0;
    DWORD share = 0;
};

// Handles are small integers dressed as pointers: slot i is handle
// kHandleBase + 4 * i, never null and never INVALID_HANDLE_VALUE.
const uintptr_t kHandleBase = 0x1000;

std::vector<OpenFile> &OpenFiles() {
    static std::vector<OpenFile> files;
    return files;
}

OpenFile *FromHandle(HANDLE handle) {
    uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    if (v < kHandleBase || (v - kHandleBase) % 4 != 0) return nullptr;
    size_t slot = (v - kHandleBase) / 4;
    std::vector<OpenFile> &files = OpenFiles();
    if (slot >= files.size() || !files[slot].used) return nullptr;
    return &files[slot];
}

std::string &ChosenDirectory() {
    static std::string dir;
    return dir;
}

// Makes `path` and its missing parents, as mkdir -p does.
bool MakeDirectories(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash)))
        return false;
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// $XDG_DATA_HOME/tumbravu, else ~/.local/share/tumbravu; made on first use.
std::string DefaultDirectory() {
    std::string base;
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char *home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            struct passwd *pw = getpwuid(getuid());
            home = pw != nullptr ? pw->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] != '/') return std::string();
        base = std::string(home) + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string dir = base + "/tumbravu";
    if (!MakeDirectories(dir)) return std::string();
    return dir;
}

std::string HostPath(const char *name) {
    std::string path = name;
    for (char &c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// Whether an open with `access` and `share` may join `other`, as Windows
// decides it: each side's access must be allowed by the other's share mode.
bool SharingAllows(const OpenFile &other, DWORD access, DWORD share) {
    if ((access & GENERIC_READ) && !(other.share & kFileShareRead)) return false;
    if ((access & GENERIC_WRITE) && !(other.share & kFileShareWrite)) return false;
    if ((other.access & GENERIC_READ) && !(share & kFileShareRead)) return false;
    if ((other.access & GENERIC_WRITE) && !(share & kFileShareWrite)) return false;
    return true;
}

}  // namespace

void SetWindowsDirectory(const std::string &path) {
    ChosenDirectory() = path;
}

}  // namespace plat

extern "C" {

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    std::string dir = plat::ChosenDirectory();
    if (dir.empty()) dir = plat::DefaultDirectory();
    if (dir.empty()) return 0;
    // Too small: nothing is copied and the size needed, terminator included,
    // comes back.
    if (buffer == nullptr || size < dir.size() + 1) return static_cast<UINT>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<UINT>(dir.size());
}

static HANDLE OpenHostFile(LPCSTR name, DWORD access, DWORD shareMode,
                           LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                           HANDLE templateFile) {
    (void)security;
    (void)flags;
    (void)templateFile;
    if (name == nullptr || name[0] == '\0') return INVALID_HANDLE_VALUE;
    std::string path = plat::HostPath(name);

    int mode = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW:
            mode |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
        case OPEN_ALWAYS:
            mode |= O_CREAT;
            break;
        case OPEN_EXISTING:
            break;
        default:
            return INVALID_HANDLE_VALUE;
    }
    // Truncation waits until the sharing check has passed, so a refused open
    // leaves the file as it was.
    int fd = open(path.c_str(), mode | O_CLOEXEC, 0666);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<plat::OpenFile> &files = plat::OpenFiles();
    for (const plat::OpenFile &other : files) {
        if (other.used && other.device == st.st_dev && other.inode == st.st_ino &&
            !plat::SharingAllows(other, access, shareMode)) {
            close(fd);
            return INVALID_HANDLE_VALUE;
        }
    }
    if (disposition == CREATE_ALWAYS && st.st_size != 0 && ftruncate(fd, 0) != 0) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }

    size_t slot = 0;
    while (slot < files.size() && files[slot].used) ++slot;
    if (slot == files.size()) files.emplace_back();
    plat::OpenFile &file = files[slot];
    file.used = true;
    file.fd = fd;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    file.access = access;
    file.share = shareMode;
    return reinterpret_cast<HANDLE>(plat::kHandleBase + 4 * slot);
}

static BOOL ReadHostFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read,
                         LPOVERLAPPED overlapped) {
    if (read != nullptr) *read = 0;
    plat::OpenFile *file = plat::FromHandle(handle);
    if (file == nullptr || overlapped != nullptr || !(file->access & GENERIC_READ)) return FALSE;
    if (buffer == nullptr && toRead > 0) return FALSE;
    // A read at the end of the file succeeds with what there is, 0 at the end.
    DWORD done = 0;
    while (done < toRead) {
        ssize_t n = ::read(file->fd, static_cast<char *>(buffer) + done, toRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FALSE;
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (read != nullptr) *read = done;
    return TRUE;
}

static BOOL WriteHostFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                          LPOVERLAPPED overlapped) {
    if (written != nullptr) *written = 0;
    plat::OpenFile *file = plat::FromHandle(handle);
    if (file == nullptr || overlapped != nullptr || !(file->access & GENERIC_WRITE)) return FALSE;
    if (buffer == nullptr && toWrite > 0) return FALSE;
    DWORD done = 0;
    while (done < toWrite) {
        ssize_t n = ::write(file->fd, static_cast<const char *>(buffer) + done, toWrite - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (written != nullptr) *written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written != nullptr) *written = done;
    return TRUE;
}

// The file calls as the journal shows them (see vt.h).
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                          HANDLE templateFile) {
    HANDLE handle =
        OpenHostFile(name, access, shareMode, security, disposition, flags, templateFile);
    plat::JournalCall("CreateFileA",
                      {static_cast<int64_t>(access), static_cast<int64_t>(shareMode),
                       static_cast<int64_t>(disposition), handle != INVALID_HANDLE_VALUE ? 1 : 0},
                      name != nullptr ? name : "");
    return handle;
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read,
                     LPOVERLAPPED overlapped) {
    DWORD done = 0;
    BOOL ok = ReadHostFile(handle, buffer, toRead, &done, overlapped);
    if (read != nullptr) *read = done;
    plat::JournalCall("ReadFile", {static_cast<int64_t>(toRead), static_cast<int64_t>(done)});
    return ok;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                      LPOVERLAPPED overlapped) {
    DWORD done = 0;
    BOOL ok = WriteHostFile(handle, buffer, toWrite, &done, overlapped);
    if (written != nullptr) *written = done;
    plat::JournalCall("WriteFile", {static_cast<int64_t>(toWrite), static_cast<int64_t>(done)});
    return ok;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
    plat::JournalCall("CloseHandle", {});
    plat::OpenFile *file = plat::FromHandle(handle);
    if (file == nullptr) return FALSE;
    close(file->fd);
    *file = plat::OpenFile();
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR name) {
    if (name == nullptr) return FALSE;
    std::string path = plat::HostPath(name);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
    // An open file cannot be deleted unless it was opened for that, which
    // none of our handles is.
    for (const plat::OpenFile &file : plat::OpenFiles()) {
        if (file.used && file.device == st.st_dev && file.inode == st.st_ino) return FALSE;
    }
    return unlink(path.c_str()) == 0 ? TRUE : FALSE;
}

}  // extern "C"
