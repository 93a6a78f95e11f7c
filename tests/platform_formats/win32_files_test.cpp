// The file calls as the score file uses them, and the Windows directory.
#include <windows.h>
#include <cstring>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/backend.h"

namespace {

const DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tumbravu-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // A path in the test folder, written the Windows way.
    std::string Path(const char *name) const { return dir_ + "\\" + name; }

    HANDLE Open(const std::string &path, DWORD disposition, DWORD access = kReadWrite) {
        return CreateFileA(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    }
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
        if (f == INVALID_HANDLE_VALUE) return "<missing>";
        std::string all;
        char chunk[7];
        DWORD n = 0;
        while (ReadFile(f, chunk, sizeof chunk, &n, nullptr) && n > 0) all.append(chunk, n);
        CloseHandle(f);
        return all;
    }

    std::string dir_;
};

TEST_F(Files, ReadsComeShortAtTheEndThenZero) {
    std::string bytes(52, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteBytes(Path("Vuzarivo.hsc"), bytes);

    HANDLE f = Open(Path("Vuzarivo.hsc"), OPEN_EXISTING);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    char buffer[64];
    DWORD n = 99;
    EXPECT_TRUE(ReadFile(f, buffer, 40, &n, nullptr));
    EXPECT_EQ(n, 40u);
    EXPECT_EQ(std::memcmp(buffer, bytes.data(), 40), 0);
    EXPECT_TRUE(ReadFile(f, buffer, 40, &n, nullptr));
    EXPECT_EQ(n, 12u);
    EXPECT_EQ(std::memcmp(buffer, bytes.data() + 40, 12), 0);
    n = 99;
    EXPECT_TRUE(ReadFile(f, buffer, 40, &n, nullptr));
    EXPECT_EQ(n, 0u);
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
    ASSERT_EQ(::link((dir_ + "/score").c_str(), link.c_str()), 0);
    EXPECT_EQ(Open(link, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileA(Path("score").c_str()));

    EXPECT_TRUE(CloseHandle(first));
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

    EXPECT_EQ(Open(Path("f"), CREATE_NEW), INVALID_HANDLE_VALUE);
    HANDLE created = Open(Path("new"), CREATE_NEW);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(created));
    EXPECT_EQ(ReadAll(Path("new")), "");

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
    EXPECT_EQ(stat((dir_ + "/sub/inner.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 1);
}

TEST_F(Files, AccessAndHandlesAreChecked) {
    WriteBytes(Path("r"), "abc");
    HANDLE reading = Open(Path("r"), OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(reading, INVALID_HANDLE_VALUE);
    DWORD n = 5;
    EXPECT_FALSE(WriteFile(reading, "zz", 2, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(CloseHandle(reading));
    EXPECT_EQ(ReadAll(Path("r")), "abc");

    HANDLE writing = Open(Path("r"), OPEN_EXISTING, GENERIC_WRITE);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
    char buffer[4];
    EXPECT_FALSE(ReadFile(writing, buffer, sizeof buffer, &n, nullptr));
    EXPECT_TRUE(CloseHandle(writing));

    // Closed, never opened, or not a file at all.
    EXPECT_FALSE(CloseHandle(writing));
    EXPECT_FALSE(ReadFile(writing, buffer, sizeof buffer, &n, nullptr));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7777))));

    EXPECT_TRUE(DeleteFileA(Path("r").c_str()));
    EXPECT_FALSE(DeleteFileA(Path("r").c_str()));
    EXPECT_EQ(ReadAll(Path("r")), "<missing>");
}

TEST_F(Files, WindowsDirectoryTooSmallBufferGetsTheSizeNeeded) {
    plat::SetWindowsDirectory(dir_);
    char buffer[MAX_PATH];
    UINT length = static_cast<UINT>(dir_.size());
    EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), length);
    EXPECT_EQ(buffer, dir_);

    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(GetWindowsDirectoryA(buffer, length), length + 1);
    EXPECT_EQ(buffer[0], 'X');
    EXPECT_EQ(GetWindowsDirectoryA(buffer, length + 1), length);
    EXPECT_EQ(buffer, dir_);
    plat::SetWindowsDirectory("");
}

TEST_F(Files, DefaultWindowsDirectoryIsTheUsersDataFolder) {
    plat::SetWindowsDirectory("");
    std::string savedXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    char buffer[MAX_PATH];

    setenv("XDG_DATA_HOME", (dir_ + "/xdg").c_str(), 1);
    std::string expected = dir_ + "/xdg/tumbravu";
    EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), expected.size());
    EXPECT_EQ(buffer, expected);
    struct stat st;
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

}  // namespace
