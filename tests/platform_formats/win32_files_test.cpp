// The file calls as the score file uses them, and the Windows directory.
#include <windows.h>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/backend.h"
#include "tests/temp_folder.h"

namespace {

const DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

// Gives each test a temporary folder of its own. Tests act through the Win32 calls and use plain
// host calls to set up what those cannot make, or to see what is really on the disk.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = folder_.path();
        ASSERT_FALSE(dir_.empty());
    }
    // A path in the test folder, written the Windows way.
    std::string Path(const char *name) const { return dir_ + "\\" + name; }

    // The share mode is 0, so while the returned handle is open each further open of the same file
    // is refused. The caller has to close it, or later helpers in the same test will fail.
    HANDLE Open(const std::string &path, DWORD disposition, DWORD access = kReadWrite) {
        return CreateFileA(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    }
    // Replaces the whole content and closes the file before returning, so the path can be opened
    // again at once.
    void WriteBytes(const std::string &path, const std::string &bytes) {
        HANDLE f = Open(path, CREATE_ALWAYS);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(
            WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        EXPECT_EQ(written, bytes.size());
        EXPECT_TRUE(CloseHandle(f));
    }
    std::string ReadAll(const std::string &path) {
        HANDLE f = Open(path, OPEN_EXISTING, GENERIC_READ);
        // A refused open gives the same answer as a missing file. A test that still holds the file
        // therefore cannot read it this way and has to use HostBytes.
        if (f == INVALID_HANDLE_VALUE) return "<missing>";
        std::string all;
        // Small on purpose, so that ordinary contents take several reads: 16 bytes arrive as 7, 7
        // and 2, and a fourth read gives 0 and ends the loop.
        char chunk[7];
        DWORD n = 0;
        while (ReadFile(f, chunk, sizeof chunk, &n, nullptr) && n > 0) all.append(chunk, n);
        CloseHandle(f);
        return all;
    }

    // The bytes at a host path, read past the layer.
    static std::string HostBytes(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs `child` in a process of its own, which tells the parent through
    // a pipe when it has done its part. Returns the child's id once it has
    // told, or -1.
    static pid_t StartChild(const std::function<void(int tell)> &child) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return -1;
        pid_t pid = fork();
        // The child must leave by _exit. Returning would run the rest of the test a second time,
        // and a normal exit would run clean-up that belongs to the parent.
        if (pid == 0) {
            close(pipeFds[0]);
            child(pipeFds[1]);
            _exit(0);
        }
        // The parent gives up its own writing end before it reads. With that end open, a child
        // that died without telling would leave the read waiting for ever; closed, the read
        // returns 0.
        close(pipeFds[1]);
        char told = 0;
        ssize_t n = read(pipeFds[0], &told, 1);
        close(pipeFds[0]);
        // No byte means that the child ended before its part was done, so it is collected here and
        // the caller sees -1.
        if (n != 1) {
            Reap(pid);
            return -1;
        }
        return pid;
    }
    static void Tell(int fd) { (void)!write(fd, "x", 1); }
    // Waits until the process has ended and returns the raw wait status, which callers take apart
    // with WEXITSTATUS or WTERMSIG.
    static int Reap(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    testfiles::TempFolder folder_{"files"};
    std::string dir_;
};

TEST_F(Files, ReadsComeShortAtTheEndThenZero) {
    std::string bytes(52, '\0');
    // Steps of 7 do not repeat a byte value within 52 bytes, so data read from a wrong offset
    // shows up in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteBytes(Path("Vuzarivo.hsc"), bytes);

    HANDLE f = Open(Path("Vuzarivo.hsc"), OPEN_EXISTING);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    char buffer[64];
    // The count starts at a value that no read here can give, which proves that the call sets it.
    DWORD n = 99;
    EXPECT_TRUE(ReadFile(f, buffer, 40, &n, nullptr));
    EXPECT_EQ(n, 40u);
    EXPECT_EQ(std::memcmp(buffer, bytes.data(), 40), 0);
    // Only 12 of the 52 bytes are left after the first 40. A short read is still a success, so
    // callers have to look at the count and not just the result.
    EXPECT_TRUE(ReadFile(f, buffer, 40, &n, nullptr));
    EXPECT_EQ(n, 12u);
    EXPECT_EQ(std::memcmp(buffer, bytes.data() + 40, 12), 0);
    // At the end of the file the call succeeds with a count of 0, and the old value must not
    // survive.
    n = 99;
    EXPECT_TRUE(ReadFile(f, buffer, 40, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(CloseHandle(f));
}

// Windows documents the count as required without OVERLAPPED (Wine lets it
// pass): the read is refused and leaves the file where it was.
TEST_F(Files, AReadWithoutACountIsRefused) {
    WriteBytes(Path("score"), "abcdef");
    HANDLE f = Open(Path("score"), OPEN_EXISTING);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    // The buffer stays untouched, and the next read returns "abc" and not "def", so the refused
    // call did not move the position.
    EXPECT_FALSE(ReadFile(f, buffer, 3, nullptr, nullptr));
    EXPECT_EQ(buffer[0], '\0');
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(f, buffer, 3, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "abc");
    EXPECT_TRUE(CloseHandle(f));
}

TEST_F(Files, ShareModeZeroRefusesASecondOpenUntilClosed) {
    WriteBytes(Path("score"), "keep these bytes");
    HANDLE first = Open(Path("score"), OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);

    // Refused whatever the second open asks, under any spelling of the path;
    // the refused CREATE_ALWAYS must not empty the file.
    std::string other = dir_ + "/./score";
    EXPECT_EQ(Open(Path("score"), OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(other, OPEN_EXISTING, GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(Path("score"), CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(Path("score"), OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    std::string link = dir_ + "/link";
    // A hard link is a second name for the same file, with no path text in common that could be
    // normalised. The hold therefore has to go by the file itself and not by its name.
    ASSERT_EQ(::link((dir_ + "/score").c_str(), link.c_str()), 0);
    EXPECT_EQ(Open(link, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    // Deleting counts as an access too and is refused while the handle is open.
    EXPECT_FALSE(DeleteFileA(Path("score").c_str()));

    EXPECT_TRUE(CloseHandle(first));
    // ReadAll can only succeed after the close above. It shows both that the hold has ended and
    // that none of the refused calls touched the content.
    EXPECT_EQ(ReadAll(Path("score")), "keep these bytes");
    HANDLE again = Open(Path("score"), OPEN_EXISTING);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(again));
}

TEST_F(Files, DispositionsCreateTruncateOrFail) {
    EXPECT_EQ(Open(Path("missing"), OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadAll(Path("missing")), "<missing>");

    WriteBytes(Path("f"), "a longer first content");
    WriteBytes(Path("f"), "short");  // CREATE_ALWAYS empties it first
    EXPECT_EQ(ReadAll(Path("f")), "short");

    // CREATE_NEW refuses a name that is taken; the next line shows it making a file that was not
    // there.
    EXPECT_EQ(Open(Path("f"), CREATE_NEW), INVALID_HANDLE_VALUE);
    HANDLE created = Open(Path("new"), CREATE_NEW);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(created));
    EXPECT_EQ(ReadAll(Path("new")), "");

    // OPEN_ALWAYS keeps the content of a file it finds, unlike CREATE_ALWAYS, and makes an empty
    // one if there is none.
    HANDLE kept = Open(Path("f"), OPEN_ALWAYS);
    ASSERT_NE(kept, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(kept));
    EXPECT_EQ(ReadAll(Path("f")), "short");
    HANDLE made = Open(Path("made"), OPEN_ALWAYS);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(made));
    EXPECT_EQ(ReadAll(Path("made")), "");

    EXPECT_EQ(Open(dir_, OPEN_EXISTING, GENERIC_READ), INVALID_HANDLE_VALUE);  // a folder
}

TEST_F(Files, BackslashesAreFolderSeparators) {
    ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0700), 0);
    WriteBytes(dir_ + "\\sub\\inner.bin", "x");
    struct stat st;
    // The host path with slashes must lead to the file. Had the backslashes been passed on as they
    // are, the host would have made one file with backslashes in its name, and this would fail.
    EXPECT_EQ(stat((dir_ + "/sub/inner.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 1);
}

TEST_F(Files, AccessAndHandlesAreChecked) {
    WriteBytes(Path("r"), "abc");
    HANDLE reading = Open(Path("r"), OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(reading, INVALID_HANDLE_VALUE);
    // Preset so that the refused write can be seen to reset the count to 0.
    DWORD n = 5;
    EXPECT_FALSE(WriteFile(reading, "zz", 2, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(CloseHandle(reading));
    EXPECT_EQ(ReadAll(Path("r")), "abc");

    // The opposite case: a handle opened for writing only must not read.
    HANDLE writing = Open(Path("r"), OPEN_EXISTING, GENERIC_WRITE);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
    char buffer[4];
    EXPECT_FALSE(ReadFile(writing, buffer, sizeof buffer, &n, nullptr));
    EXPECT_TRUE(CloseHandle(writing));

    // Closed, never opened, or not a file at all.
    EXPECT_FALSE(CloseHandle(writing));
    // A handle that has been closed is refused in each later call, not just in a second close.
    EXPECT_FALSE(ReadFile(writing, buffer, sizeof buffer, &n, nullptr));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7777))));

    EXPECT_TRUE(DeleteFileA(Path("r").c_str()));
    // The first delete removed the name, so the second finds nothing and must report failure.
    EXPECT_FALSE(DeleteFileA(Path("r").c_str()));
    EXPECT_EQ(ReadAll(Path("r")), "<missing>");
}

TEST_F(Files, WindowsDirectoryTooSmallBufferGetsTheSizeNeeded) {
    plat::SetWindowsDirectory(dir_);
    char buffer[MAX_PATH];
    UINT length = static_cast<UINT>(dir_.size());
    // When the path fits, the result is its length without the terminator.
    EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), length);
    EXPECT_EQ(buffer, dir_);

    std::memset(buffer, 'X', sizeof buffer);
    // When it does not fit, the result counts the terminator too. A folder of 20 characters with a
    // buffer of 20 gives 21 and leaves the buffer alone; with a buffer of 21 it is copied and
    // gives 20.
    EXPECT_EQ(GetWindowsDirectoryA(buffer, length), length + 1);
    EXPECT_EQ(buffer[0], 'X');
    EXPECT_EQ(GetWindowsDirectoryA(buffer, length + 1), length);
    EXPECT_EQ(buffer, dir_);
    // The setting belongs to the process and outlives the test, so it must not go on naming a
    // folder that is about to disappear.
    plat::SetWindowsDirectory("");
}

TEST_F(Files, DefaultWindowsDirectoryIsTheUsersDataFolder) {
    plat::SetWindowsDirectory("");
    // The environment is shared by the whole process, so the old values are kept here and restored
    // at the end. A variable that is not set is saved as an empty string and taken out again
    // later.
    std::string savedXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    char buffer[MAX_PATH];

    setenv("XDG_DATA_HOME", (dir_ + "/xdg").c_str(), 1);
    std::string expected = dir_ + "/xdg/tumbravu";
    EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), expected.size());
    EXPECT_EQ(buffer, expected);
    struct stat st;
    // Nothing in the test made this folder or its parent: asking for the Windows directory created
    // both.
    EXPECT_EQ(stat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // Without it (or with a relative one, which does not count), the home folder.
    for (const char *xdg : {static_cast<const char *>(nullptr), "relative/data"}) {
        if (xdg == nullptr) {
            unsetenv("XDG_DATA_HOME");
        } else {
            setenv("XDG_DATA_HOME", xdg, 1);
        }
        setenv("HOME", (dir_ + "/home").c_str(), 1);
        expected = dir_ + "/home/.local/share/tumbravu";
        EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), expected.size());
        EXPECT_EQ(buffer, expected);
        EXPECT_EQ(stat(expected.c_str(), &st), 0);
    }

    if (savedXdg.empty()) {
        unsetenv("XDG_DATA_HOME");
    } else {
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    }
    setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(Files, ThingsThatAreNotRegularFilesCannotBeOpened) {
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0700), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::string sockPath = dir_ + "/socket";
    // The socket address has a fixed array for the path. The length must be strictly smaller to
    // leave room for the terminator that strcpy adds.
    ASSERT_LT(sockPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, sockPath.c_str());
    // Binding is what creates the socket's name in the folder.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    WriteBytes(Path("plain"), "plain bytes");
    const struct {
        const char *name;
        const char *linkTo;  // made as a symbolic link to this, if set
    } cases[] = {
        {"fifo", nullptr},       {"folder", nullptr},        {"socket", nullptr},
        {"to-fifo", "fifo"},     {"to-device", "/dev/null"}, {"to-folder", "folder"},
        {"to-socket", "socket"}, {"to-zero", "/dev/zero"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.linkTo != nullptr) {
            // A relative target is looked up from the folder the link is in, so "fifo" means the
            // one made above. The absolute targets reach devices outside the test folder.
            ASSERT_EQ(symlink(c.linkTo, (dir_ + "/" + c.name).c_str()), 0);
        }
        // A FIFO without a writer would block an ordinary open for ever; a
        // hang here ends the test by its time limit.
        for (DWORD disposition :
             {DWORD(OPEN_EXISTING), DWORD(OPEN_ALWAYS), DWORD(CREATE_ALWAYS), DWORD(CREATE_NEW)}) {
            // Each of the eight names is tried with four dispositions and three kinds of access,
            // 96 opens in all. The creating dispositions count as well: they must neither open the
            // object nor put a file in its place.
            for (DWORD access : {DWORD(GENERIC_READ), DWORD(GENERIC_WRITE), kReadWrite}) {
                EXPECT_EQ(Open(Path(c.name), disposition, access), INVALID_HANDLE_VALUE)
                    << "disposition " << disposition << ", access " << access;
            }
        }
    }
    close(sock);
    struct stat st;
    // The FIFO is still a FIFO after the refused opens, CREATE_ALWAYS included.
    EXPECT_EQ(stat((dir_ + "/fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A link to a regular file opens that file, and a write through it
    // changes the file, leaving the link a link.
    ASSERT_EQ(symlink("plain", (dir_ + "/to-plain").c_str()), 0);
    EXPECT_EQ(ReadAll(Path("to-plain")), "plain bytes");
    WriteBytes(Path("to-plain"), "new bytes");
    // Read by the target's own name, to show that the write went through the link.
    EXPECT_EQ(HostBytes(dir_ + "/plain"), "new bytes");
    // lstat looks at the link itself; stat would follow it and report the regular file even if the
    // link were intact.
    ASSERT_EQ(lstat((dir_ + "/to-plain").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(Files, BackslashInTheWindowsDirectoryIsPartOfAFolderName) {
    std::string savedXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    // On the host a backslash is an ordinary character in a name, so `my\dir` is one folder.
    const std::string data = dir_ + "/my\\dir";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    plat::SetWindowsDirectory("");
    char buffer[MAX_PATH];
    UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, length), data + "/tumbravu");

    // The program adds its own separator the Windows way.
    WriteBytes(std::string(buffer, length) + "\\Vuzarivo.hsc", "scores");
    EXPECT_EQ(HostBytes(data + "/tumbravu/Vuzarivo.hsc"), "scores");
    EXPECT_EQ(ReadAll(std::string(buffer, length) + "\\Vuzarivo.hsc"), "scores");
    struct stat st;
    // A folder called "my" would mean that the backslash in the name had been taken for a
    // separator.
    EXPECT_NE(stat((dir_ + "/my").c_str(), &st), 0);

    if (savedXdg.empty()) {
        unsetenv("XDG_DATA_HOME");
    } else {
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    }
}

TEST_F(Files, ShareModeZeroHoldsAgainstAnotherProcessUntilItEnds) {
    WriteBytes(Path("score"), "held");
    const std::string path = Path("score");
    struct Case {
        const char *how;
        bool crash;  // ends by SIGKILL, holding the file
    };
    for (const Case c : {Case{"closes and exits", false}, Case{"is killed", true}}) {
        SCOPED_TRACE(c.how);
        // A second pipe, in the other direction: the child holds the file until a byte arrives
        // here, so the parent decides when the hold ends.
        int release[2];
        ASSERT_EQ(pipe(release), 0);
        pid_t holder = StartChild([&](int tell) {
            // The child drops its copy of the writing end. Otherwise its own read below could not
            // see the pipe close if the parent went away.
            close(release[1]);
            HANDLE f = Open(path, OPEN_EXISTING);
            // Leaving without a word makes StartChild return -1, which the assertion after it
            // turns into a failure.
            if (f == INVALID_HANDLE_VALUE) _exit(2);
            Tell(tell);
            char go;
            (void)!read(release[0], &go, 1);
            CloseHandle(f);
        });
        close(release[0]);
        ASSERT_GT(holder, 0);

        // CREATE_NEW is not in this list, since it would fail on the existing file whether or not
        // anyone held it.
        for (DWORD disposition : {DWORD(OPEN_EXISTING), DWORD(OPEN_ALWAYS), DWORD(CREATE_ALWAYS)}) {
            EXPECT_EQ(Open(path, disposition), INVALID_HANDLE_VALUE);
        }
        EXPECT_EQ(Open(path, OPEN_EXISTING, GENERIC_READ), INVALID_HANDLE_VALUE);
        EXPECT_EQ(HostBytes(dir_ + "/score"), "held");  // the refused CREATE_ALWAYS kept it

        if (c.crash) {
            // The kill comes before the parent closes the pipe. The other way round, the child
            // could wake on the closed pipe, close the file properly and exit, and the crash would
            // not be tested.
            kill(holder, SIGKILL);
        } else {
            Tell(release[1]);
        }
        close(release[1]);
        // Waiting for the child's end comes before the new open; until the process is gone, its
        // hold may still be there.
        int status = Reap(holder);
        // The two endings need different macros: one reads the signal that ended the process, the
        // other its exit code.
        EXPECT_EQ(c.crash ? WTERMSIG(status) : WEXITSTATUS(status), c.crash ? SIGKILL : 0);
        HANDLE again = Open(path, OPEN_EXISTING);
        EXPECT_NE(again, INVALID_HANDLE_VALUE);
        CloseHandle(again);
    }
}

TEST_F(Files, WhatAHandleWroteReachesTheFileWholeAtClose) {
    const std::string path = Path("score");
    const std::string host = dir_ + "/score";
    // 56 bytes, of which the two writes of 26 cover the first 52. The last four must survive, so a
    // close may not cut the file at the point where the writing stopped.
    const std::string old = std::string(52, 'o') + "tail";
    struct Case {
        const char *when;
        bool closes;  // the writer closes before it is killed
        std::string after;
    };
    const Case cases[] = {
        {"killed between two writes", false, old},
        {"killed after closing", true, std::string(26, 'a') + std::string(26, 'b') + "tail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when);
        WriteBytes(path, old);
        // An unusual mode, so that the check at the end of the round can tell whether the new
        // content kept the file's permissions.
        ASSERT_EQ(chmod(host.c_str(), 0640), 0);
        pid_t writer = StartChild([&](int tell) {
            HANDLE f = Open(path, OPEN_EXISTING);
            DWORD n = 0;
            WriteFile(f, std::string(26, 'a').data(), 26, &n, nullptr);
            if (c.closes) {
                // Only with this second write are all 52 leading bytes replaced. The killed case
                // stops after the first and must leave no trace of it in the file.
                WriteFile(f, std::string(26, 'b').data(), 26, &n, nullptr);
                CloseHandle(f);
            }
            Tell(tell);
            // Keeps the child alive with its handles as they are, so that the kill always falls at
            // the point it has reported.
            pause();
        });
        ASSERT_GT(writer, 0);
        // Until the close, the file keeps its old bytes.
        EXPECT_EQ(HostBytes(host), c.closes ? c.after : old);
        kill(writer, SIGKILL);
        Reap(writer);
        EXPECT_EQ(HostBytes(host), c.after);
        struct stat st;
        ASSERT_EQ(stat(host.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // The killed writer's copy is left over; the layer never reads it.
        std::string command = "rm -f '" + dir_ + "'/.score.*";
        // The pattern stands outside the quotes so that the shell expands it, while the folder's
        // path is protected by them. Clearing up here keeps one round's leftovers out of the next.
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

TEST_F(Files, AWriteThatFallsShortLeavesTheFileAsItWas) {
    const std::string path = Path("score");
    const std::string old(52, 'o');
    WriteBytes(path, old);
    // A file size limit below the file's makes the copy's writes fail, as a
    // full disk would.
    pid_t writer = StartChild([&](int tell) {
        // By default this signal ends the process. Ignored, it lets the write past the limit fail
        // with an error, which is the case to be tested.
        signal(SIGXFSZ, SIG_IGN);
        // Set in the child only, so the parent can still write files of any length. The soft and
        // hard limits are both 40 bytes, under the 52 of the file.
        struct rlimit limit = {40, 40};
        setrlimit(RLIMIT_FSIZE, &limit);
        HANDLE f = Open(path, OPEN_EXISTING);
        DWORD n = 0;
        // Thirteen writes of 4 bytes ask for all 52 bytes. Their results are passed over, as by a
        // caller that checks nothing; even then the file must keep its old content.
        for (int i = 0; i < 13; ++i) WriteFile(f, "nnnn", 4, &n, nullptr);
        CloseHandle(f);
        Tell(tell);
    });
    ASSERT_GT(writer, 0);
    // Exit code 0 shows that the child ran to its end.
    EXPECT_EQ(WEXITSTATUS(Reap(writer)), 0);
    EXPECT_EQ(HostBytes(dir_ + "/score"), old);
}

// The codes GetLastError gives after an open, as Windows gives them for the
// cases the score file meets.
TEST_F(Files, OpensSetTheLastErrorAsWindowsDoes) {
    WriteBytes(Path("there"), "bytes");
    ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0700), 0);
    // Stays open until the end of the test, so the table's entry for this file meets a hold from
    // the same process.
    HANDLE mine = Open(Path("mine"), CREATE_NEW);
    ASSERT_NE(mine, INVALID_HANDLE_VALUE);
    WriteBytes(Path("theirs"), "held");
    pid_t holder = StartChild([&](int tell) {
        HANDLE f = Open(Path("theirs"), OPEN_EXISTING);
        // If the file could not be taken, the sharing cases below would mean nothing, so the child
        // ends untold and the test stops.
        if (f == INVALID_HANDLE_VALUE) _exit(2);
        Tell(tell);
        pause();
    });
    ASSERT_GT(holder, 0);
    struct Case {
        const char *what;
        std::string path;
        DWORD disposition;
        bool opens;
        DWORD error;
    };
    // A success sets the code too: plain opens give ERROR_SUCCESS, and OPEN_ALWAYS on a file that
    // was there gives ERROR_ALREADY_EXISTS although the handle is good. So the code alone does not
    // tell whether an open worked.
    const Case cases[] = {
        {"missing file", Path("absent"), OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
        {"missing folder", Path("nowhere\\absent"), OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
        {"create in a missing folder", Path("nowhere\\new"), CREATE_NEW, false,
         ERROR_PATH_NOT_FOUND},
        {"a folder in the file's place", Path("folder"), OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
        {"held by this process", Path("mine"), OPEN_EXISTING, false, ERROR_SHARING_VIOLATION},
        {"held by another process", Path("theirs"), OPEN_EXISTING, false, ERROR_SHARING_VIOLATION},
        {"created over while held elsewhere", Path("theirs"), CREATE_ALWAYS, false,
         ERROR_SHARING_VIOLATION},
        {"created new where one is", Path("there"), CREATE_NEW, false, ERROR_FILE_EXISTS},
        {"empty name", "", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
        {"opened", Path("there"), OPEN_EXISTING, true, ERROR_SUCCESS},
        {"opened always, found", Path("there"), OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
        {"created new", Path("fresh"), CREATE_NEW, true, ERROR_SUCCESS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A value that no case expects, so an open that leaves the last error alone is caught even
        // where success is wanted.
        SetLastError(12345);
        HANDLE f = Open(c.path, c.disposition);
        // Taken straight after the open, before another call can replace it.
        DWORD error = GetLastError();
        EXPECT_EQ(f != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(error, c.error);
        // Needed for the entries that follow: "there" is opened twice, and a handle left open
        // would turn the second into a sharing violation.
        if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    }
    // Refused opens change nothing.
    EXPECT_EQ(HostBytes(dir_ + "/theirs"), "held");
    EXPECT_EQ(HostBytes(dir_ + "/there"), "bytes");
    // The holder waits in pause and does not end by itself.
    kill(holder, SIGKILL);
    Reap(holder);
    CloseHandle(mine);
}

// A pass that reads a file and writes it again in one hold goes back to the
// start in between; what it writes reaches the file whole at the close.
TEST_F(Files, RewindThenWriteReplacesWhatWasRead) {
    WriteBytes(Path("score"), "0123456789tail");
    HANDLE f = Open(Path("score"), OPEN_EXISTING);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    char got[10];
    DWORD n = 0;
    ASSERT_TRUE(ReadFile(f, got, sizeof got, &n, nullptr));
    ASSERT_EQ(n, 10u);
    struct Move {
        LONG distance;
        DWORD method;
        DWORD at;
    };
    // The moves run in order from position 10, where the read stopped. The end of the 14-byte file
    // is 14, four back from there is 10, and the start is 0, where the write below must begin.
    for (const Move &m :
         {Move{0, FILE_END, 14}, Move{-4, FILE_CURRENT, 10}, Move{0, FILE_BEGIN, 0}})
        EXPECT_EQ(SetFilePointer(f, m.distance, nullptr, m.method), m.at);
    ASSERT_TRUE(WriteFile(f, "abcdefghij", 10, &n, nullptr));
    // The write has succeeded but is not in the file yet; other readers see the old bytes until
    // the handle is closed.
    EXPECT_EQ(HostBytes(dir_ + "/score"), "0123456789tail");
    CloseHandle(f);
    // Ten bytes were written over ten, and the four beyond them stay.
    EXPECT_EQ(HostBytes(dir_ + "/score"), "abcdefghijtail");
    // The handle is closed by now, so the move must fail and say why.
    EXPECT_EQ(SetFilePointer(f, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

// Copies that writes killed half-way left beside a file are removed by the
// next write that holds the file unshared; other files of the folder, and
// every copy while the file is only read or shared, stay.
TEST_F(Files, AWriteHoldingTheFileRemovesCopiesOfKilledWrites) {
    const std::string host = dir_ + "/score";
    // These names have the form of a leftover copy: a dot, the file's name, a dot and six letters
    // or digits.
    const std::vector<std::string> debris = {".score.A1b2C3", ".score.zzzzzz"};
    // Each of these misses that form in one way: a suffix of four, a suffix of seven, another
    // file's name, and no leading dot. They could be someone's files, so they must survive in all
    // three cases.
    const std::vector<std::string> others = {".score.keep", ".score.A1b2C3x", ".other.A1b2C3",
                                             "score.A1b2C3"};
    struct Case {
        const char *what;
        DWORD share;
        bool writes;
        bool removed;
    };
    const Case cases[] = {
        {"unshared write", 0, true, true},
        {"unshared read", 0, false, false},
        {"shared write", FILE_SHARE_READ | FILE_SHARE_WRITE, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Path("score"), "old");
        // The stream is a temporary and closes at the end of the statement, so the bytes are on
        // the disk before the file under test is opened. Both sets are written afresh in each
        // round, since a round may remove some.
        for (const std::string &name : debris) std::ofstream(dir_ + "/" + name) << "half";
        for (const std::string &name : others) std::ofstream(dir_ + "/" + name) << "mine";
        // Called directly because Open has a fixed share mode of 0, and the share mode is what the
        // cases vary.
        HANDLE f = CreateFileA(Path("score").c_str(), kReadWrite, c.share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD n = 0;
        // The handle has write access in the read case too. What counts for the removal is
        // therefore that something was written, not that it could have been.
        if (c.writes) WriteFile(f, "new", 3, &n, nullptr);
        CloseHandle(f);
        // The new text is as long as the old, so no remainder of the old content is expected after
        // it.
        EXPECT_EQ(HostBytes(host), c.writes ? "new" : "old");
        for (const std::string &name : debris)
            EXPECT_EQ(HostBytes(dir_ + "/" + name), c.removed ? "<missing>" : "half") << name;
        for (const std::string &name : others)
            EXPECT_EQ(HostBytes(dir_ + "/" + name), "mine") << name;
    }
}

}  // namespace
