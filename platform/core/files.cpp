// The KERNEL32 file calls on POSIX files, and the Windows directory, which is
// the user's data folder for the program.
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "platform/core/backend.h"

namespace plat {
namespace {

// Share-mode bits with their Win32 values; the game passes 0.
const DWORD kFileShareRead = 0x1;
const DWORD kFileShareWrite = 0x2;

// A handle that writes does not change the file in place: its first write
// (or a CREATE_ALWAYS of a file with content) starts a copy beside the file,
// which takes the file's place in one rename when the handle is closed, so a
// crash between two writes leaves the file as it was.
struct OpenFile {
    bool used = false;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t permissions = 0;
    DWORD access = 0;
    DWORD share = 0;
    std::string target;  // the file itself, links resolved
    int copy = -1;       // the replacement being written, or -1
    std::string copyPath;
    bool copyFailed = false;  // a write or copy fell short: the file stays
    bool inPlace = false;     // no copy could be made beside the file
    bool claimed = false;     // the shared store's claim is held for `claimPath`
    std::string claimPath;
    bool wrote = false;   // the handle has changed the file
    std::string tapName;  // its name in the Windows directory, for the file tap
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

DWORD &LastError() {
    static DWORD error = 0;
    return error;
}

SharedFiles *&Shared() {
    static SharedFiles *files = nullptr;
    return files;
}

FileTap *&Tap() {
    static FileTap *tap = nullptr;
    return tap;
}

// The Win32 code for a failed open's errno, as Windows answers the same
// case: a missing file is 2 where its folder exists, 3 where it does not.
DWORD OpenError(int error, const std::string &path) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: {
            size_t slash = path.find_last_of('/');
            std::string folder =
                slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
            struct stat st;
            if (error == ENOENT && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                return ERROR_FILE_NOT_FOUND;
            return ERROR_PATH_NOT_FOUND;
        }
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOSPC:
            return ERROR_DISK_FULL;
        case EWOULDBLOCK:
            return ERROR_SHARING_VIOLATION;
        default:
            // EACCES, EPERM, EROFS, and a folder or device in the file's place.
            return ERROR_ACCESS_DENIED;
    }
}

std::string &ChosenDirectory() {
    static std::string dir;
    return dir;
}

// The Windows directory as GetWindowsDirectoryA last gave it: host text,
// whatever characters it holds.
std::string &GivenDirectory() {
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

// Backslashes are the program's own folder separators, except inside the
// Windows directory it was given: that part is a host path already, and a
// backslash there is part of a folder's name.
std::string HostPath(const char *name) {
    std::string path = name;
    const std::string &dir = GivenDirectory();
    size_t keep = 0;
    if (!dir.empty() && path.compare(0, dir.size(), dir) == 0 &&
        (path.size() == dir.size() || path[dir.size()] == '\\' || path[dir.size()] == '/'))
        keep = dir.size();
    for (size_t i = keep; i < path.size(); ++i) {
        if (path[i] == '\\') path[i] = '/';
    }
    return path;
}

// The name of `path` when it is a file of the Windows directory itself.
bool NameInWindowsDirectory(const std::string &path, std::string *name) {
    std::string dir = GivenDirectory();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty() || path.size() <= dir.size() + 1 || path.compare(0, dir.size(), dir) != 0 ||
        path[dir.size()] != '/')
        return false;
    *name = path.substr(dir.size() + 1);
    return name->find('/') == std::string::npos;
}

bool WriteAll(int fd, const char *bytes, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Opens a regular file only and never blocks: a FIFO, socket, device or
// folder counts as a file that cannot be opened. Links are followed, so a
// link to a regular file opens that file.
int OpenRegular(const std::string &path, int mode, struct stat *st) {
    struct stat before;
    if (stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        errno = (mode & O_EXCL) ? EEXIST : EACCES;
        return -1;
    }
    int fd = open(path.c_str(), mode | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return -1;
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// How long an open waits, in real time, for a lock that another process
// holds before it reports the file busy. A pass over the score file holds it
// for a few milliseconds; the caller's own retries, which may go by a clock
// of their own, cover anything longer.
const int kLockWaitMs = 10;

void SleepRealMs(int ms) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// Share mode 0 holds between processes too: an exclusive advisory lock,
// which the system drops when the holder ends, however it ends. Opens that
// share take a shared lock, so they exclude only the unshared ones.
bool LockForShareMode(int fd, DWORD share) {
    int how = share == 0 ? LOCK_EX : LOCK_SH;
    for (int waited = 0;; ++waited) {
        if (flock(fd, how | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || waited >= kLockWaitMs) return false;
        SleepRealMs(1);
    }
}

// Whether `path` still names the file open as `fd`: another process may have
// put a new file in its place between our open and our lock.
bool StillThere(const std::string &path, const struct stat &opened) {
    struct stat now;
    return stat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev &&
           now.st_ino == opened.st_ino;
}

// The folder holding `path`, without the final slash.
std::string FolderOf(const std::string &path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name part of a copy begun for `base`: "." base "." and six of the
// characters mkostemp picks.
bool IsCopyName(const std::string &name, const std::string &base) {
    const std::string start = "." + base + ".";
    if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0) return false;
    for (size_t i = start.size(); i < name.size(); ++i) {
        char c = name[i];
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

// Removes the copies that writes killed half-way left beside the file. Only
// a handle that holds the file unshared calls it: every live copy belongs to
// the holder of the file's lock, so any other one is debris.
void RemoveStaleCopies(const std::string &folder, const std::string &base) {
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> stale;
    while (struct dirent *entry = readdir(dir)) {
        if (IsCopyName(entry->d_name, base)) stale.push_back(entry->d_name);
    }
    closedir(dir);
    for (const std::string &name : stale) {
        std::string path = folder + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
}

// Starts the replacement of `file`: a copy beside it with its permissions,
// holding its bytes unless `empty`, positioned where the handle is. When no
// copy can be made (a folder we may not write to), the handle writes in
// place, as it would without this.
void BeginCopy(OpenFile &file, bool empty) {
    size_t slash = file.target.find_last_of('/');
    std::string base = slash == std::string::npos ? file.target : file.target.substr(slash + 1);
    if (file.share == 0) RemoveStaleCopies(FolderOf(file.target), base);
    std::string pattern = FolderOf(file.target) + "/." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int copy = mkostemp(name.data(), O_CLOEXEC);
    if (copy < 0) {
        file.inPlace = true;
        if (empty && ftruncate(file.fd, 0) != 0) file.copyFailed = true;
        return;
    }
    file.copy = copy;
    file.copyPath = name.data();
    if (fchmod(copy, file.permissions) != 0) file.copyFailed = true;
    if (empty) return;
    off_t position = lseek(file.fd, 0, SEEK_CUR);
    char chunk[4096];
    off_t at = 0;
    for (;;) {
        ssize_t n = pread(file.fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) file.copyFailed = true;
        if (n <= 0) break;
        if (!WriteAll(copy, chunk, static_cast<size_t>(n))) {
            file.copyFailed = true;
            break;
        }
        at += n;
    }
    if (position < 0 || lseek(copy, position, SEEK_SET) != position) file.copyFailed = true;
}

// Puts the copy in the file's place, flushed first, so that the file is
// either the old one or the new one; a copy that fell short is dropped.
void FinishCopy(OpenFile &file) {
    if (file.copy < 0) return;
    bool ok = !file.copyFailed && fsync(file.copy) == 0;
    close(file.copy);
    if (ok && rename(file.copyPath.c_str(), file.target.c_str()) == 0) {
        int folder = open(FolderOf(file.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
    } else {
        unlink(file.copyPath.c_str());
    }
}

// Where the handle's reads and writes go now.
int CurrentFd(const OpenFile &file) {
    return file.copy >= 0 ? file.copy : file.fd;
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

void SetSharedFiles(SharedFiles *files) {
    Shared() = files;
}

void SetFileTap(FileTap *tap) {
    Tap() = tap;
}

}  // namespace plat

extern "C" {

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    std::string dir = plat::ChosenDirectory();
    if (dir.empty()) dir = plat::DefaultDirectory();
    if (dir.empty()) return 0;
    plat::GivenDirectory() = dir;
    // Too small: nothing is copied and the size needed, terminator included,
    // comes back.
    if (buffer == nullptr || size < dir.size() + 1) return static_cast<UINT>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<UINT>(dir.size());
}

// Opens `path` as the handle's descriptor, locked as the share mode asks.
// -1 with `error` set to the Win32 code when it cannot be opened.
static int OpenLocked(const std::string &path, int mode, DWORD access, DWORD shareMode,
                      struct stat *st, DWORD *error) {
    const std::vector<plat::OpenFile> &files = plat::OpenFiles();
    // A file replaced between our open and our lock is opened again; one
    // that keeps being replaced counts as busy.
    *error = ERROR_SHARING_VIOLATION;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = plat::OpenRegular(path, mode, st);
        if (fd < 0) {
            *error = plat::OpenError(errno, path);
            return -1;
        }
        for (const plat::OpenFile &other : files) {
            if (other.used && other.device == st->st_dev && other.inode == st->st_ino &&
                !plat::SharingAllows(other, access, shareMode)) {
                close(fd);
                *error = ERROR_SHARING_VIOLATION;
                return -1;
            }
        }
        if (!plat::LockForShareMode(fd, shareMode)) {
            *error = errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED;
            close(fd);
            return -1;
        }
        if (plat::StillThere(path, *st)) return fd;
        close(fd);
    }
    return -1;
}

static HANDLE OpenHostFile(LPCSTR name, DWORD access, DWORD shareMode,
                           LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                           HANDLE templateFile) {
    (void)security;
    (void)flags;
    (void)templateFile;
    if (name == nullptr || name[0] == '\0') {
        plat::LastError() = ERROR_PATH_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    std::string path = plat::HostPath(name);
    std::vector<plat::OpenFile> &files = plat::OpenFiles();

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
            plat::LastError() = ERROR_INVALID_PARAMETER;
            return INVALID_HANDLE_VALUE;
    }
    // The shared store's claim comes first: it brings the file here.
    plat::SharedFiles *shared = plat::Shared();
    bool claimed = shared != nullptr && shared->Covers(path);
    if (claimed && !shared->Claim(path, shareMode == 0)) {
        plat::LastError() = ERROR_SHARING_VIOLATION;
        return INVALID_HANDLE_VALUE;
    }
    struct stat before;
    bool existed = stat(path.c_str(), &before) == 0;
    // Truncation waits until the sharing checks have passed, so a refused
    // open leaves the file as it was.
    struct stat st;
    DWORD error = 0;
    int fd = OpenLocked(path, mode, access, shareMode, &st, &error);
    if (fd < 0) {
        if (claimed) shared->Release(path, false);
        plat::LastError() = error;
        return INVALID_HANDLE_VALUE;
    }
    char *resolved = realpath(path.c_str(), nullptr);
    std::string target = resolved != nullptr ? resolved : path;
    std::free(resolved);

    size_t slot = 0;
    while (slot < files.size() && files[slot].used) ++slot;
    if (slot == files.size()) files.emplace_back();
    plat::OpenFile &file = files[slot];
    file.used = true;
    file.fd = fd;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    file.permissions = st.st_mode & 07777;
    file.access = access;
    file.share = shareMode;
    file.target = target;
    file.claimed = claimed;
    file.claimPath = path;
    // A file made or emptied by the open has changed already.
    file.wrote = !existed || (disposition == CREATE_ALWAYS && st.st_size != 0);
    if (disposition == CREATE_ALWAYS && st.st_size != 0) plat::BeginCopy(file, true);
    // As Windows does: success says whether an "always" open found a file.
    bool always = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    plat::LastError() = always && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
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
        ssize_t n =
            ::read(plat::CurrentFd(*file), static_cast<char *>(buffer) + done, toRead - done);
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
    if (file->copy < 0 && !file->inPlace) plat::BeginCopy(*file, false);
    if (toWrite > 0) file->wrote = true;
    DWORD done = 0;
    while (done < toWrite) {
        ssize_t n = ::write(plat::CurrentFd(*file), static_cast<const char *>(buffer) + done,
                            toWrite - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (written != nullptr) *written = done;
            file->copyFailed = true;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written != nullptr) *written = done;
    return TRUE;
}

// The file calls as the journal shows them (see vt.h).
// The file tap's part of an open: it may force the outcome, and it is told
// the outcome of the open that was tried.
static HANDLE OpenTapped(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                         DWORD disposition, DWORD flags, HANDLE templateFile) {
    plat::FileTap *tap = plat::Tap();
    std::string path = name != nullptr ? plat::HostPath(name) : std::string();
    std::string tapName;
    if (tap == nullptr || !plat::NameInWindowsDirectory(path, &tapName))
        return OpenHostFile(name, access, shareMode, security, disposition, flags, templateFile);
    DWORD forced = 0;
    if (tap->BeforeOpen(path, tapName, &forced)) {
        plat::LastError() = forced;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle =
        OpenHostFile(name, access, shareMode, security, disposition, flags, templateFile);
    plat::OpenFile *file = plat::FromHandle(handle);
    if (file != nullptr) file->tapName = tapName;
    tap->Opened(path, tapName, file != nullptr ? 0 : plat::LastError());
    return handle;
}

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                          HANDLE templateFile) {
    HANDLE handle = OpenTapped(name, access, shareMode, security, disposition, flags, templateFile);
    plat::JournalCall("CreateFileA",
                      {static_cast<int64_t>(access), static_cast<int64_t>(shareMode),
                       static_cast<int64_t>(disposition), handle != INVALID_HANDLE_VALUE ? 1 : 0},
                      name != nullptr ? name : "");
    return handle;
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read,
                     LPOVERLAPPED overlapped) {
    DWORD done = 0;
    // Windows requires the count of a read without OVERLAPPED (and ours are
    // never overlapped): without it nothing is read.
    BOOL ok = read != nullptr && ReadHostFile(handle, buffer, toRead, &done, overlapped);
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

// Moves the position of the handle's reads and writes; only distances of
// 32 bits, as the program uses it.
static DWORD MoveHostFilePointer(HANDLE handle, LONG distance, LONG *distanceHigh, DWORD method) {
    plat::OpenFile *file = plat::FromHandle(handle);
    if (file == nullptr) {
        plat::LastError() = ERROR_INVALID_HANDLE;
        return INVALID_SET_FILE_POINTER;
    }
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    if (method > FILE_END) {
        plat::LastError() = ERROR_INVALID_PARAMETER;
        return INVALID_SET_FILE_POINTER;
    }
    off_t offset = distance;
    if (distanceHigh != nullptr)
        offset =
            static_cast<off_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                               static_cast<uint32_t>(distance));
    off_t at = lseek(plat::CurrentFd(*file), offset, whence);
    if (at < 0) {
        plat::LastError() = ERROR_INVALID_PARAMETER;
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(at) >> 32);
    plat::LastError() = ERROR_SUCCESS;
    return static_cast<DWORD>(at);
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, LONG *distanceHigh, DWORD method) {
    DWORD at = MoveHostFilePointer(handle, distance, distanceHigh, method);
    plat::JournalCall("SetFilePointer", {static_cast<int64_t>(distance),
                                         static_cast<int64_t>(method), static_cast<int64_t>(at)});
    return at;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
    plat::JournalCall("CloseHandle", {});
    plat::OpenFile *file = plat::FromHandle(handle);
    if (file == nullptr) {
        plat::LastError() = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    // The lock goes with the old file's descriptor, after the new file is in
    // place; the shared store's claim goes last, once it holds the new bytes.
    plat::FinishCopy(*file);
    close(file->fd);
    bool claimed = file->claimed;
    bool wrote = file->wrote;
    std::string claimPath = file->claimPath;
    std::string tapName = file->tapName;
    *file = plat::OpenFile();
    if (claimed && plat::Shared() != nullptr) plat::Shared()->Release(claimPath, wrote);
    if (!tapName.empty() && plat::Tap() != nullptr) plat::Tap()->Closed(claimPath, tapName, wrote);
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR name) {
    if (name == nullptr) return FALSE;
    std::string path = plat::HostPath(name);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
    // An open file cannot be deleted unless it was opened for that, which
    // none of our handles is.
    for (const plat::OpenFile &file : plat::OpenFiles()) {
        if (file.used && file.device == st.st_dev && file.inode == st.st_ino) return FALSE;
    }
    return unlink(path.c_str()) == 0 ? TRUE : FALSE;
}

DWORD WINAPI GetLastError(void) {
    return plat::LastError();
}

void WINAPI SetLastError(DWORD error) {
    plat::LastError() = error;
}

}  // extern "C"
