// A Windows program on the exe's own runtime that reports what its start-up
// gave it: the order the static constructors ran in, the command line and
// show state WinMain received, the memory functions' results, and at the end
// the order the static destructors ran in. startup_under_wine.sh reads the
// report; the exit code is 23 when every check inside passed, so that a
// start-up that drops WinMain's result shows.
#include <windows.h>
#include <new>
#include <stdlib.h>
#include <string.h>

namespace {

// What the static constructors and destructors did, in order.
char events[16];
int eventCount = 0;

void Note(char event) {
    if (eventCount < (int)sizeof events - 1) events[eventCount++] = event;
    events[eventCount] = '\0';
}

// The report goes to the file that STARTUP_PROBE_REPORT names: a program
// started through `start` has no standard output of its starter's.
HANDLE report = NULL;

HANDLE OpenReport() {
    if (report == NULL) {
        char path[MAX_PATH];
        if (GetEnvironmentVariableA("STARTUP_PROBE_REPORT", path, sizeof path) == 0) {
            return INVALID_HANDLE_VALUE;
        }
        report = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    }
    return report;
}

void Print(const char *line) {
    DWORD written;
    HANDLE out = OpenReport();
    WriteFile(out, line, lstrlenA(line), &written, NULL);
    WriteFile(out, "\n", 1, &written, NULL);
}

struct Noted {
    char onEnd;
    Noted(char onStart, char end) : onEnd(end) { Note(onStart); }
    ~Noted() {
        Note(onEnd);
        if (onEnd == 'A') Print(events);
    }
};

// Built in this order, so destroyed as B then A; the prioritised function
// comes before both.
Noted first('a', 'A');
Noted second('b', 'B');

__attribute__((constructor(101))) void RunsBeforeTheObjects() {
    Note('p');
}

struct Check {
    const char *name;
    bool (*passes)();
};

bool CopiesUpOverlapping() {
    char text[] = "abcdef";
    memmove(text + 2, text, 4);
    return lstrcmpA(text, "ababcd") == 0;
}

bool CopiesDownOverlapping() {
    char text[] = "abcdef";
    memmove(text, text + 2, 4);
    return lstrcmpA(text, "cdefef") == 0;
}

bool CopiesApart() {
    char text[] = "abcdef";
    memcpy(text, "xyz", 3);
    return lstrcmpA(text, "xyzdef") == 0;
}

bool FillsBytes() {
    char text[] = "abcdef";
    memset(text + 1, 0x1FF, 3);  // only the low byte is stored
    return text[0] == 'a' && (unsigned char)text[1] == 0xFF && (unsigned char)text[3] == 0xFF &&
           text[4] == 'e';
}

bool ComparesUnsigned() {
    const char high[] = "\x90";
    const char low[] = "A";
    return memcmp(high, low, 1) > 0 && memcmp(low, high, 1) < 0 && memcmp("ab", "ab", 2) == 0;
}

bool MeasuresStrings() {
    return strlen("") == 0 && strlen("Tumbravu") == 8;
}

bool AllocatesOnTheProcessHeap() {
    void *block = malloc(40);
    bool fromHeap = block != NULL && HeapSize(GetProcessHeap(), 0, block) == 40;
    free(block);
    return fromHeap;
}

bool GivesZeroByteBlocksAddressesOfTheirOwn() {
    void *one = malloc(0);
    void *other = malloc(0);
    bool apart = one != NULL && other != NULL && one != other;
    free(one);
    free(other);
    return apart;
}

bool NewsOnTheProcessHeap() {
    int *numbers = new int[10];
    bool fromHeap = HeapSize(GetProcessHeap(), 0, numbers) == 10 * sizeof(int);
    delete[] numbers;
    Noted *object = new Noted('n', 'N');
    fromHeap = fromHeap && HeapSize(GetProcessHeap(), 0, object) == sizeof(Noted);
    delete object;
    return fromHeap;
}

const Check checks[] = {
    {"memmove up", CopiesUpOverlapping},
    {"memmove down", CopiesDownOverlapping},
    {"memcpy", CopiesApart},
    {"memset", FillsBytes},
    {"memcmp", ComparesUnsigned},
    {"strlen", MeasuresStrings},
    {"malloc", AllocatesOnTheProcessHeap},
    {"malloc(0)", GivesZeroByteBlocksAddressesOfTheirOwn},
    {"new", NewsOnTheProcessHeap},
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    char line[1100];
    wsprintfA(line, "constructed %s", events);
    Print(line);
    wsprintfA(line, "instance %s", instance == GetModuleHandleA(NULL) ? "ok" : "wrong");
    Print(line);
    wsprintfA(line, "previous %s", previous == NULL ? "ok" : "wrong");
    Print(line);
    wsprintfA(line, "tail [%s]", commandLine);
    Print(line);
    wsprintfA(line, "show %d", showCommand);
    Print(line);
    // The heap checks construct and destroy an object: keep that out of the
    // report of the static ones.
    int staticEvents = eventCount;
    bool allPassed = true;
    for (const Check &check : checks) {
        bool passed = check.passes();
        allPassed = allPassed && passed;
        wsprintfA(line, "%s %s", check.name, passed ? "ok" : "FAILED");
        Print(line);
    }
    eventCount = staticEvents;
    events[eventCount] = '\0';
    return allPassed ? 23 : 1;
}
