// A temporary folder that goes with the process when a signal ends it
// (SIGTERM, SIGINT, SIGHUP), as it goes at a normal exit.
#ifndef TUMBRAVU_PLATFORM_VIRTUAL_TEMP_FOLDER_H
#define TUMBRAVU_PLATFORM_VIRTUAL_TEMP_FOLDER_H

#include <string>

namespace vt {

// From now on, one of the three signals removes `path` with what it holds
// (files and folders below it), then ends the process as the signal would
// have. An empty path stops that; one folder at a time is looked after.
void RemoveOnEndSignals(const std::string &path);

}  // namespace vt

#endif
