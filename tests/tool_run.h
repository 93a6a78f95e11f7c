// A command-line tool run as a player would run it, its output kept in
// files of a test's folder and read back whole.
#ifndef TUMBRAVU_TESTS_TOOL_RUN_H
#define TUMBRAVU_TESTS_TOOL_RUN_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace testfiles {

struct ToolResult {
    int status = -1;  // the exit status; -1 when it did not exit
    std::string out;
    std::string err;
};

inline std::string ReadAll(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `tool args` with its output in `dir`/out and `dir`/err; `feed`, when
// given, is a command whose output is piped to the tool.
inline ToolResult RunTool(const std::string &tool, const std::string &args,
                          const std::filesystem::path &dir, const std::string &feed = "") {
    std::string command = (feed.empty() ? "" : feed + " | ") + tool + " " + args + " >" +
                          (dir / "out").string() + " 2>" + (dir / "err").string();
    int raw = std::system(command.c_str());
    ToolResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(dir / "out");
    r.err = ReadAll(dir / "err");
    return r;
}

}  // namespace testfiles

#endif
