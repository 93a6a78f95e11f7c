// A fresh folder under /tmp for the files of one test, removed with all it
// holds when the test ends.
#ifndef TUMBRAVU_TESTS_TEMP_FOLDER_H
#define TUMBRAVU_TESTS_TEMP_FOLDER_H

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace testfiles {

class TempFolder {
  public:
    // /tmp/tumbravu-TAG-XXXXXX; empty when it could not be made.
    explicit TempFolder(const std::string &tag) {
        std::string pattern = "/tmp/tumbravu-" + tag + "-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace testfiles

#endif
