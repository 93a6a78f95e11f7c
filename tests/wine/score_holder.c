/* Holds the score file open without sharing for a while, as another copy of
 * the game does during one of its passes: "held" on stdout once it has the
 * file, then the file is let go MS milliseconds later.
 *   score_holder.exe MS
 */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(int argc, char **argv) {
    int ms = argc > 1 ? atoi(argv[1]) : 300;
    char path[MAX_PATH + 16];
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    HANDLE file = INVALID_HANDLE_VALUE;
    int attempt;
    if (length == 0 || length >= MAX_PATH) return 2;
    lstrcatA(path, "\\Vuzarivo.hsc");
    /* A copy may hold it for a moment itself. */
    for (attempt = 0; attempt < 1000 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file = CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE) Sleep(5);
    }
    if (file == INVALID_HANDLE_VALUE) return 1;
    printf("held\n");
    fflush(stdout);
    Sleep(ms);
    CloseHandle(file);
    return 0;
}
