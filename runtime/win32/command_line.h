// What WinMain receives as its command line: the process's whole command line
// without the program's own name.
#pragma once

// The first argument after the program name (quoted or not) and the blanks
// that follow it; an empty string when there is none.
const char *SkipProgramName(const char *commandLine);
