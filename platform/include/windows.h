// The subset of the Win32 API that Tumbravu uses, for systems other than
// Windows. Names, types and constant values are those of Win32, so the game
// compiles unchanged against this header or the real one.
#ifndef TUMBRAVU_PLATFORM_WINDOWS_H
#define TUMBRAVU_PLATFORM_WINDOWS_H

#include <stddef.h>
#include <stdint.h>

#define WINAPI
#define WINAPIV
#define CALLBACK
#define APIENTRY

// Declares the Win32 types, constants and functions that let code written for Windows compile
// elsewhere. Fixed-width types keep the Win32 sizes where the platform's own long or wchar_t may
// differ, and pointer-sized ones let messages carry addresses. Handles are opaque pointers, and
// small integers can also travel as pointers to name resources. A program registers a WNDCLASSEXA,
// creates windows from it and then receives messages through its WNDPROC. The functions have C
// linkage, so their definitions must be extern "C" too.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Not unsigned long, which is 64 bits wide on many 64-bit systems other than Windows.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
// wchar_t is often 32 bits outside Windows, so L"" literals do not necessarily match this type.
// wsprintfA reads wide arguments in these 16-bit units.
typedef uint16_t WCHAR;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
// WPARAM and LPARAM are as wide as a pointer, because messages such as WM_SETTEXT pass a buffer
// address in them.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef DWORD *LPDWORD;
typedef BYTE *LPBYTE;

typedef void *HANDLE;
// Gives each handle kind a struct of its own, so passing an HMENU where an HWND is expected fails
// to compile. The structs only serve as tags, and the handles made in windows.cpp are numbers cast
// to these pointers, never to be dereferenced.
#define TUMBRAVU_DECLARE_HANDLE(name) \
    struct name##__ {                 \
        int unused;                   \
    };                                \
    typedef struct name##__ *name
TUMBRAVU_DECLARE_HANDLE(HWND);
TUMBRAVU_DECLARE_HANDLE(HINSTANCE);
TUMBRAVU_DECLARE_HANDLE(HMENU);
TUMBRAVU_DECLARE_HANDLE(HICON);
TUMBRAVU_DECLARE_HANDLE(HBRUSH);
TUMBRAVU_DECLARE_HANDLE(HDC);
TUMBRAVU_DECLARE_HANDLE(HBITMAP);
TUMBRAVU_DECLARE_HANDLE(HRSRC);
#undef TUMBRAVU_DECLARE_HANDLE
// The same type as HICON, which lets LoadCursorA return what LoadIconA gives it.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
// A plain void pointer, so bitmaps and brushes convert to it without a cast. In C++ the way back
// needs one.
typedef void *HGDIOBJ;
typedef HANDLE HGLOBAL;

#ifndef NULL
#define NULL 0
#endif
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

// The cast through ULONG_PTR lets the macro take pointers as well as integers, as LoadIconA needs
// to get the number out of a resource name.
#define LOWORD(l) ((WORD)(((ULONG_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((ULONG_PTR)(l)) >> 16) & 0xffff))
// The first argument is the low half: MAKELONG(0x1234, 0x5678) is 0x56781234. The high half is
// shifted as a DWORD, so a set top bit does not overflow a signed int.
#define MAKELONG(a, b)                                                                         \
    ((LONG)(((WORD)(((ULONG_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((ULONG_PTR)(b)) & 0xffff))) \
                                                      << 16))
// The step through DWORD prevents sign extension on 64-bit systems: MAKELONG(0, 0x8000) is
// negative as a LONG, yet arrives as 0x80000000.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// Stores a 16-bit id in the pointer value itself, so the result must be tested with IS_INTRESOURCE
// before it is read as a string.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// True for pointer values below 0x10000. Null passes as well, so callers that treat null
// differently must test for it separately.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

// The right and bottom edges lie just outside the area: GetClientRect gives 0 and the client
// width, so right - left is the width.
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;
typedef const RECT *LPCRECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

// One queued message. PostMessageA sets the fields from hwnd to time and does not assign pt.
typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

// Filled by BeginPaint and handed back to EndPaint, so one structure has to live across the whole
// paint.
typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK *TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// RegisterClassExA refuses the structure unless cbSize equals its size. It does not read
// cbClsExtra, cbWndExtra or hCursor. The menu name may be a string or a MAKEINTRESOURCEA number,
// but the class name must be a string.
typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA;

// One 64-bit count of 100-nanosecond steps since 1601, split in two. Combine the halves by
// shifting, as the structure is only aligned for a DWORD.
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Offset and OffsetHigh are the two halves of one 64-bit file position.
typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

// Window messages.
#define WM_NULL 0x0000
// A handler that returns -1 makes the creation fail, and the window is released without hearing
// WM_DESTROY.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
// wParam is the buffer size with the terminator included, while the result leaves the terminator
// out.
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
// The result tells whether the background was erased: DefWindowProcA returns 1 after filling and 0
// for a window without a brush.
#define WM_ERASEBKGND 0x0014
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_USER 0x0400
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1

// Virtual-key codes.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// The Alt key, despite its name.
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F10 0x79

// Window and class styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// Shares its bit with WS_MINIMIZEBOX, as WS_TABSTOP does with WS_MAXIMIZEBOX. Which meaning
// applies depends on whether the window is a control or has a caption, so the bit alone does not
// tell.
#define WS_GROUP 0x00020000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MAXIMIZEBOX 0x00010000L
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
// The lowest int, which no real position or size would use. CreateWindowInternal looks for it in x
// and width only.
#define CW_USEDEFAULT ((int)0x80000000)
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
// ShowWindow here tells only SW_HIDE from the rest, so the showing commands act alike.
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10
// As a class background it is passed as COLOR_WINDOW + 1, that is 6, which keeps index 0 distinct
// from a null brush.
#define COLOR_WINDOW 5

// Dialog and control styles.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define SS_LEFT 0x00000000L
#define ES_LEFT 0x0000L
#define ES_AUTOHSCROLL 0x0080L
#define IDOK 1
#define IDCANCEL 2

// Message boxes, menus.
#define MB_OK 0x00000000L
#define MF_BYCOMMAND 0x00000000L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_BYPOSITION 0x00000400L

// Resources.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
// Names the directory that lists an icon's images, whereas RT_ICON is a single image. LoadIconA
// looks for the group.
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// GDI.
#define SRCCOPY 0x00CC0020

// Files.
#define GENERIC_READ 0x80000000L
#define GENERIC_WRITE 0x40000000L
// The dispositions are separate values, not bits, and cannot be combined. The access and share
// constants around them can.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
// 0xFFFFFFFF can also be the low half of a valid position in a large file, so GetLastError has to
// decide whether the call failed.
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
// CreateFileA reports failure with this value and not with null, so a null test misses it. The
// cast through LONG_PTR sets the full width of the pointer.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

// Error codes (GetLastError).
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_ALREADY_EXISTS 183L

#ifdef __cplusplus
extern "C" {
#endif

// USER32: classes, windows and the message loop.
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA *wc);
// For a WS_CHILD window the menu argument is the control id, cast to HMENU.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow);
BOOL WINAPI UpdateWindow(HWND hwnd);
BOOL WINAPI DestroyWindow(HWND hwnd);
LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WINAPI TranslateMessage(const MSG *msg);
LRESULT WINAPI DispatchMessageA(const MSG *msg);
// Returns once the message is queued, so pointers in the parameters must stay valid until it is
// handled. SendMessageA finishes the handling first.
BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);

// USER32: timers and painting.
UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id);
BOOL WINAPI InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase);
HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT *ps);
BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect);

// USER32: menus, dialogs and message boxes.
HMENU WINAPI GetMenu(HWND hwnd);
DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check);
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                               LPARAM param);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
HWND WINAPI GetDlgItem(HWND dialog, int id);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
HWND WINAPI SetFocus(HWND hwnd);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// USER32: resources and text.
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name);
// Takes no buffer size. It writes up to 1024 bytes with the terminator, and a smaller buffer is
// enough only if the caller knows the result fits.
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...);

// GDI32.
HDC WINAPI CreateCompatibleDC(HDC dc);
// Returns the object selected before, which callers keep so that they can select it back before
// deleting their own.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteDC(HDC dc);
BOOL WINAPI DeleteObject(HGDIOBJ object);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);

// KERNEL32.
HMODULE WINAPI GetModuleHandleA(LPCSTR name);
UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size);
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                          HANDLE templateFile);
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read,
                     LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                      LPOVERLAPPED overlapped);
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, LONG *distanceHigh, DWORD method);
BOOL WINAPI CloseHandle(HANDLE object);
BOOL WINAPI DeleteFileA(LPCSTR name);
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
void WINAPI Sleep(DWORD milliseconds);
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD error);
void WINAPI GetSystemTimeAsFileTime(LPFILETIME time);

#ifdef __cplusplus
}
#endif

#endif
