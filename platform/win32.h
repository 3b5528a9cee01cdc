// Win32 subset over SDL2, and in the browser over the page (emscripten's HTML5
// API): the types, constants and calls the game's shell uses.
//
// Implements: window classes (RegisterClassExA, UnregisterClassA), one kind of
//   top-level window (CreateWindowExA, ShowWindow, UpdateWindow, GetClientRect,
//   GetWindowRect, GetDesktopWindow), the switch to full screen and back as a
//   game makes it (SetWindowLongPtrA with GWL_STYLE, SetWindowPos with HWND_TOP,
//   SWP_FRAMECHANGED and SWP_SHOWWINDOW, GetSystemMetrics for SM_CXSCREEN and
//   SM_CYSCREEN), GetDpiForWindow, the message queue (PeekMessageA, TranslateMessage,
//   DispatchMessageA, DefWindowProcA, PostQuitMessage, GetMessageTime) with
//   key, size and close messages, the mouse's moves, left button and wheel (WM_MOUSEMOVE,
//   WM_LBUTTONDOWN/UP, WM_MOUSEWHEEL, with MAKELPARAM, GET_X_LPARAM and the
//   like), fingers and pens on the screen as pointer messages (WM_POINTERDOWN,
//   WM_POINTERUPDATE, WM_POINTERUP, with GET_POINTERID_WPARAM,
//   IS_POINTER_INCONTACT_WPARAM, IS_POINTER_PRIMARY_WPARAM and the like, the
//   position in screen coordinates) and ScreenToClient for their positions,
//   WM_PASTE when the player pastes (the text from platform/clipboard.h),
//   LoadCursorA for the arrow, MessageBoxA with an OK button,
//   AllocConsole, timeGetTime, GetLastError/SetLastError, and the WinMain entry;
//   gamepads arrive as the keyboard's key messages (the first pad's d-pad and
//   left stick are the arrow keys, the second's W A S D; either pad's A and B
//   are VK_GAMEPAD_A and VK_GAMEPAD_B, as Windows posts them for pads, with no
//   auto-repeat), as a game's own pad layer over XInput would post them, with
//   kPadKeySignature as their GetMessageExtraInfo.
// Leaves out: GetMessage, SendMessage, PostMessage, DestroyWindow (only the
//   close request destroys a window), child windows and menus, painting
//   (WM_PAINT), WM_CREATE/WM_NCCREATE, WM_CHAR, the right and middle buttons,
//   double clicks, sideways wheels and mouse capture, the mouse as a pointer
//   (EnableMouseInPointer), GetPointerType, GetPointerInfo and the pointer's
//   other calls, WM_POINTERENTER/LEAVE, hovering pens, the clipboard's own
//   calls (OpenClipboard and the like), message filters
//   (PeekMessageA's window and range must be null and 0), icons, brushes,
//   resources other than the arrow cursor, GetStdHandle.
// Differs: every window is an overlapped, resizable SDL window with an OpenGL
//   surface, whatever its style, until SetWindowPos applies the style that
//   SetWindowLongPtrA gave it: then a WS_POPUP window covers the screen (SDL's
//   desktop full screen) whatever the rectangle, and any other is framed at
//   the rectangle (its outer size, as for CreateWindowExA); SetWindowPos takes
//   no other flag nor place in the Z order, SetWindowLongPtrA no other index;
//   GetSystemMetrics gives 0 before the first window is made; GetWindowRect
//   includes the window manager's frame only once the window is framed;
//   class styles are accepted and ignored; GetDpiForWindow gives 96 for
//   any window (the windows are not aware of the screen's scale);
//   WNDCLASSEX::cbSize is sizeof(WNDCLASSEX) of this build (80 on 64-bit);
//   CreateWindowExA sends WM_SIZE with the client size before it returns, and
//   the outer size is met once the window manager has framed the shown window
//   (the client shrinks by the frame, and a WM_SIZE follows);
//   key messages carry the repeat count 1 and the flag bits 29 to 31 in lParam
//   but no scan code or extended-key bit, and MSG::pt stays 0; mouse messages
//   carry no MK_ flag but MK_LBUTTON, and WM_MOUSEWHEEL's position is in the
//   client area like the others' (Windows gives the screen's); a pointer's
//   id is the low 16 bits of SDL's finger id, its flags only NEW, INRANGE,
//   INCONTACT, FIRSTBUTTON, PRIMARY and CANCELED, and SDL makes no mouse
//   messages of a finger (the mouse keeps its own, as on Windows without
//   EnableMouseInPointer); SDL's close
//   request arrives as
//   WM_CLOSE, and Ctrl+C in the terminal ends the process at once, as in a
//   Windows console; without a display CreateWindowExA fails with
//   ERROR_DEVICE_NOT_AVAILABLE instead of running invisibly (SDL's offscreen
//   driver only when SDL_VIDEODRIVER asks for it); MessageBoxA always writes
//   caption and text to standard error too and shows no box on an invisible
//   driver; AllocConsole does nothing, since the process already has its
//   terminal, and the shell makes stdout and stdin unbuffered itself instead of
//   reopening them through GetStdHandle, _open_osfhandle and _fdopen; handles
//   are small numbers, not pointers to anything. The process entry opens
//   standard streams that are closed at start on /dev/null (so the final
//   getchar of a program started from a menu returns at once) and ignores
//   SIGPIPE, as a program without a console reads nothing and writes into the
//   void; once WinMain returns, windows left open are destroyed and SDL quits.
// In the browser: the one window is the page's canvas, whose size on the page
//   (in device pixels) is the client area and whose title is the page's;
//   CreateWindowExA's size is no size on the page but the window's shape: the
//   canvas gets it as its custom properties --window-width and --window-height,
//   by which the page lays it out as large as fits at that width to height,
//   and every new size the page gives it (a turn of the screen, a zoom, a new
//   layout) comes as WM_SIZE by the next frame; the
//   page has no close button, so no WM_CLOSE comes and closing the tab ends
//   the program; keys the browser keeps (its Ctrl and Meta shortcuts, F5,
//   F11, F12, Tab) reach the game as well; keys held when the canvas loses the
//   focus are released then; the mouse's position is in the canvas's device
//   pixels, and a notch of the wheel is 100 pixels, 3 lines or a page of the
//   browser's scrolling; fingers and pens are the page's pointer events of
//   the canvas (pointerType touch or pen, the id the low 16 bits of the
//   page's pointerId), held by the canvas until they lift (pointer capture),
//   and the layer gives the canvas touch-action none and takes the default
//   of their events, so that no scrolling, zooming, text selection, tap
//   delay nor mouse event of a tap comes of them; the screen's origin is the
//   canvas's corner, in device pixels, so ScreenToClient changes nothing;
//   SetWindowLongPtrA and SetWindowPos are accepted and change nothing (the
//   page lays the canvas out; the browser's full screen is its own), GetWindowRect is the client area, and GetSystemMetrics
//   gives the screen in device pixels, GetDpiForWindow 96 times the page's
//   device pixel ratio;
//   MessageBoxA is a dialog of the page that the
//   program waits for; timeGetTime counts from the page's start; the pads
//   are the browser's with the standard mapping (others take no seat), read
//   once a frame, so a press shorter than a frame may be missed, and seated
//   in the order the page hears of them (a browser may show a pad already
//   plugged in only once one of its buttons is pressed).
#pragma once

#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef int32_t HRESULT;
typedef intptr_t LRESULT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LONG_PTR;
typedef void* LPVOID;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef WORD ATOM;

#define TRUE 1
#define FALSE 0

#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Opaque handles: distinct pointer types, as with STRICT on Windows.
struct HWND__;
struct HINSTANCE__;
struct HICON__;
struct HBRUSH__;
struct HMENU__;
typedef HWND__* HWND;
typedef HINSTANCE__* HINSTANCE;
typedef HICON__* HICON;
typedef HICON HCURSOR;
typedef HBRUSH__* HBRUSH;
typedef HMENU__* HMENU;

typedef LRESULT (*WNDPROC)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSEXA {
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
};
typedef WNDCLASSEXA WNDCLASSEX;

#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<WORD>(id))))
#define IDC_ARROW MAKEINTRESOURCEA(32512)

inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_POINTERUPDATE = 0x0245;
inline constexpr UINT WM_POINTERDOWN = 0x0246;
inline constexpr UINT WM_POINTERUP = 0x0247;
inline constexpr UINT WM_PASTE = 0x0302;

// Mouse messages: the position in lParam, x in the low word and y in the high
// word, each signed; the buttons held in wParam's low word, the wheel's turn
// in its high word, upwards positive.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr int WHEEL_DELTA = 120;  // one notch of the wheel
#define MAKELPARAM(low, high) \
    (static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(low)) | static_cast<DWORD>(static_cast<WORD>(high)) << 16))
#define MAKEWPARAM(low, high) \
    (static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(low)) | static_cast<DWORD>(static_cast<WORD>(high)) << 16))
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(static_cast<WORD>((lp) & 0xFFFF))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(static_cast<WORD>(((lp) >> 16) & 0xFFFF))))
#define GET_WHEEL_DELTA_WPARAM(wp) (static_cast<short>(static_cast<WORD>(((wp) >> 16) & 0xFFFF)))

// Pointer messages: the pointer's id in wParam's low word, its flags in the
// high word; the position in lParam as for the mouse, but in screen coordinates.
inline constexpr DWORD POINTER_MESSAGE_FLAG_NEW = 0x00000001;  // the pointer's first message
inline constexpr DWORD POINTER_MESSAGE_FLAG_INRANGE = 0x00000002;
inline constexpr DWORD POINTER_MESSAGE_FLAG_INCONTACT = 0x00000004;
inline constexpr DWORD POINTER_MESSAGE_FLAG_FIRSTBUTTON = 0x00000010;
inline constexpr DWORD POINTER_MESSAGE_FLAG_PRIMARY = 0x00002000;  // the first of the fingers down
inline constexpr DWORD POINTER_MESSAGE_FLAG_CANCELED = 0x00008000;  // lifted by the system, not the player
#define GET_POINTERID_WPARAM(wp) (static_cast<UINT>((wp) & 0xFFFF))
#define IS_POINTER_FLAG_SET_WPARAM(wp, flag) ((static_cast<DWORD>(((wp) >> 16) & 0xFFFF) & (flag)) == (flag))
#define IS_POINTER_NEW_WPARAM(wp) IS_POINTER_FLAG_SET_WPARAM(wp, POINTER_MESSAGE_FLAG_NEW)
#define IS_POINTER_INRANGE_WPARAM(wp) IS_POINTER_FLAG_SET_WPARAM(wp, POINTER_MESSAGE_FLAG_INRANGE)
#define IS_POINTER_INCONTACT_WPARAM(wp) IS_POINTER_FLAG_SET_WPARAM(wp, POINTER_MESSAGE_FLAG_INCONTACT)
#define IS_POINTER_FIRSTBUTTON_WPARAM(wp) IS_POINTER_FLAG_SET_WPARAM(wp, POINTER_MESSAGE_FLAG_FIRSTBUTTON)
#define IS_POINTER_PRIMARY_WPARAM(wp) IS_POINTER_FLAG_SET_WPARAM(wp, POINTER_MESSAGE_FLAG_PRIMARY)
#define IS_POINTER_CANCELED_WPARAM(wp) IS_POINTER_FLAG_SET_WPARAM(wp, POINTER_MESSAGE_FLAG_CANCELED)

// WM_SIZE wParam.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr int GWL_STYLE = -16;
#define HWND_TOP (static_cast<HWND>(nullptr))
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT MB_OK = 0x0000;
inline constexpr int IDOK = 1;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes.
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_MENU = 0x12;
inline constexpr WPARAM VK_PAUSE = 0x13;
inline constexpr WPARAM VK_CAPITAL = 0x14;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_SNAPSHOT = 0x2C;
inline constexpr WPARAM VK_INSERT = 0x2D;
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_LWIN = 0x5B;
inline constexpr WPARAM VK_RWIN = 0x5C;
inline constexpr WPARAM VK_APPS = 0x5D;
inline constexpr WPARAM VK_NUMPAD0 = 0x60;  // to VK_NUMPAD9 0x69
inline constexpr WPARAM VK_MULTIPLY = 0x6A;
inline constexpr WPARAM VK_ADD = 0x6B;
inline constexpr WPARAM VK_SUBTRACT = 0x6D;
inline constexpr WPARAM VK_DECIMAL = 0x6E;
inline constexpr WPARAM VK_DIVIDE = 0x6F;
inline constexpr WPARAM VK_F1 = 0x70;  // to VK_F24 0x87
inline constexpr WPARAM VK_F2 = 0x71;
inline constexpr WPARAM VK_F3 = 0x72;
inline constexpr WPARAM VK_F10 = 0x79;
inline constexpr WPARAM VK_NUMLOCK = 0x90;
inline constexpr WPARAM VK_SCROLL = 0x91;
inline constexpr WPARAM VK_OEM_1 = 0xBA;  // ;:
inline constexpr WPARAM VK_OEM_PLUS = 0xBB;
inline constexpr WPARAM VK_OEM_COMMA = 0xBC;
inline constexpr WPARAM VK_OEM_MINUS = 0xBD;
inline constexpr WPARAM VK_OEM_PERIOD = 0xBE;
inline constexpr WPARAM VK_OEM_2 = 0xBF;    // /?
inline constexpr WPARAM VK_OEM_3 = 0xC0;    // `~
inline constexpr WPARAM VK_GAMEPAD_A = 0xC3;
inline constexpr WPARAM VK_GAMEPAD_B = 0xC4;
inline constexpr WPARAM VK_OEM_4 = 0xDB;    // [{
inline constexpr WPARAM VK_OEM_5 = 0xDC;    // \|
inline constexpr WPARAM VK_OEM_6 = 0xDD;    // ]}
inline constexpr WPARAM VK_OEM_7 = 0xDE;    // '"
inline constexpr WPARAM VK_OEM_102 = 0xE2;  // the extra key left of Z on ISO keyboards

// Last-error codes the layer sets.
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
inline constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
inline constexpr DWORD ERROR_INVALID_INDEX = 1413;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
inline constexpr DWORD ERROR_DEVICE_NOT_AVAILABLE = 4319;

// Defined by the program; the layer's main calls it with SW_SHOWDEFAULT.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

BOOL AllocConsole();
DWORD timeGetTime();
DWORD GetLastError();
void SetLastError(DWORD code);

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
ATOM RegisterClassExA(const WNDCLASSEXA* lpWndClass);
BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
HWND GetDesktopWindow();
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                     LPVOID lpParam);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL UpdateWindow(HWND hWnd);
BOOL GetClientRect(HWND hWnd, RECT* lpRect);
BOOL GetWindowRect(HWND hWnd, RECT* lpRect);
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
int GetSystemMetrics(int nIndex);
// The window's dots per inch: 96 where one of its pixels is a pixel of the
// standard screen, more where the screen packs more pixels into the same size.
UINT GetDpiForWindow(HWND hWnd);
inline constexpr UINT USER_DEFAULT_SCREEN_DPI = 96;
// A point of the screen made a point of the window's client area.
BOOL ScreenToClient(HWND hWnd, POINT* lpPoint);

BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// The extra information of the message PeekMessageA last retrieved: 0 but for
// a pad's keys, which carry the pad layer's signature.
LPARAM GetMessageExtraInfo();
inline constexpr LPARAM kPadKeySignature = 0x524F5041;
// When the message PeekMessageA last retrieved was posted, in timeGetTime's
// milliseconds: a slow turn does not stretch how long a finger was down.
LONG GetMessageTime();
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessageA(const MSG* lpMsg);
LRESULT DefWindowProcA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
