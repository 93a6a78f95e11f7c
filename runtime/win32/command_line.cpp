#include "runtime/win32/command_line.h"

namespace {

// Windows puts spaces and tabs between arguments; every control character
// counts as a blank too, as it does for the system's own start-up code.
bool IsBlank(char c) {
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

// A byte at a time: no trail byte of a double-byte code page is a quote or a
// blank, so a program folder with a Japanese name needs no special case.
const char *SkipProgramName(const char *commandLine) {
    const char *at = commandLine;
    if (*at == '"') {
        // A quoted name may hold blanks; it ends at the next quote (no
        // escapes in a program name) or, unclosed, with the line.
        ++at;
        while (*at != '\0' && *at != '"') ++at;
        if (*at == '"') ++at;
    } else {
        while (*at != '\0' && !IsBlank(*at)) ++at;
    }
    while (IsBlank(*at)) ++at;
    return at;
}
