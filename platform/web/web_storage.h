// The Windows directory in the browser: one folder shared by every tab of
// the site through IndexedDB, with Web Locks for share mode 0 (storage.js).
#ifndef TUMBRAVU_PLATFORM_WEB_WEB_STORAGE_H
#define TUMBRAVU_PLATFORM_WEB_WEB_STORAGE_H

#include <string>

namespace webplat {

// Opens the shared store for `dir` and hands it to the file calls; false
// when the browser gives no IndexedDB (the folder then stays unusable).
bool StartStorage(const std::string &dir);

}  // namespace webplat

#endif
