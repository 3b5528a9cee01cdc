#include "app/app.h"
#include "app/full_screen.h"
#include "app/touch_input.h"
#include "audio/audio.h"
#include "hud/hud.h"
#include "platform/clipboard.h"
#include "render/render.h"
#include "session/apply_settings.h"
#include "session/in_game_menu.h"
#include "session/session.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr char kCaption[] = "Rolvo.exe";
constexpr char kClassName[] = "Rolvo";

// Runs until the window is gone; returns the number of frames.
int RunMessageLoop() {
    int frames = 0;
    MSG msg{};
    while (msg.message != WM_QUIT) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            // Read before the input, so the elapsed time covers the whole previous turn.
            const DWORD currentTime = timeGetTime();
            ProcessInput();
            TakeSessionTurn();
            g_pGame->Update(GameElapsed(currentTime - g_lastTime));
            Render();
            g_lastTime = currentTime;
            ++frames;
        }
    }
    return frames;
}

}  // namespace

int WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int) {
    AllocConsole();
    // The log must reach the terminal line by line, and the last getchar must
    // read straight from it.
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stdin, nullptr, _IONBF, 0);

    int exitStatus = 0;
    if (!ReadCommandLine(lpCmdLine, &exitStatus)) return exitStatus;

    g_numPlayers = 2;
    // Before the window opens: a replay that cannot be played ends the program here.
    if (!StartSession(&exitStatus)) return exitStatus;

    const DWORD startTime = timeGetTime();
    g_lastTime = startTime;
    int frames = 0;

    std::fill(std::begin(g_keys), std::end(g_keys), 0);
    std::fill(std::begin(g_padKeys), std::end(g_padKeys), 0);

    WNDCLASSEX wc{};
    wc.cbSize = sizeof(WNDCLASSEX);
    wc.style = CS_CLASSDC;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (RegisterClassExA(&wc) == 0) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "RegisterClassEx() Failed: %i",
                      static_cast<int>(GetLastError()));
        MessageBoxA(nullptr, buffer, kCaption, MB_OK);
    }

    const HWND hWnd = CreateWindowExA(0, kClassName, "Rolvo2", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600,
                                      GetDesktopWindow(), nullptr, wc.hInstance, nullptr);
    if (!hWnd) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "CreateWindow() Failed: %i", static_cast<int>(GetLastError()));
        MessageBoxA(nullptr, buffer, kCaption, MB_OK);
    }

    // Each set-up routine shows its own cause first; the report below is
    // printed all the same. The sound is set up only on a working device, and
    // its failure shows the device's box.
    if (FAILED(InitD3D(hWnd)) || FAILED(InitSound(hWnd, hInstance))) {
        MessageBoxA(nullptr, "InitD3D() failed ", kCaption, MB_OK);
    } else if (FAILED(InitGeometry())) {
        MessageBoxA(nullptr, "InitGeometry() failed ", kCaption, MB_OK);
    } else {
        // Without its text the game still plays; the HUD says why. The menu
        // draws with its fonts, with the HUD off too.
        InitHud(hWnd);
        KnowGameWindow(hWnd);
        ApplyStartSettings();
        ShowWindow(hWnd, SW_SHOWDEFAULT);
        UpdateWindow(hWnd);
        frames = RunMessageLoop();
    }
    EndSession();

    UnregisterClassA(kClassName, wc.hInstance);
    // Ends at the start of the last idle turn; 0 when none ran.
    const double seconds = static_cast<DWORD>(g_lastTime - startTime) / 1000.0;
    const double framesPerSecond = seconds > 0.0 ? frames / seconds : 0.0;
    std::printf("Total frames: %i\nElapsed Time: %fs\nFrames per second: %f\n", frames, seconds,
                framesPerSecond);
    std::getchar();
    return 0;
}

LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
        case WM_KEYUP: {
            // Recorded, not consumed. A code beyond the table is not a key we know.
            // A pad's keys are kept apart: they steer its seat whatever the keyboard's are.
            const bool pad = GetMessageExtraInfo() == kPadKeySignature;
            if (wParam < std::size(g_keys)) (pad ? g_padKeys : g_keys)[wParam] = msg == WM_KEYDOWN ? 1 : 0;
            // Bit 30 marks an auto-repeat: a held key acts once.
            if (msg == WM_KEYDOWN && !(lParam & (LPARAM{1} << 30)))
                (pad ? OnSessionPadKey : OnSessionKey)(wParam);
            break;
        }
        // Fingers steer the players and tap the menu and the HUD's buttons.
        case WM_POINTERDOWN:
        case WM_POINTERUPDATE:
        case WM_POINTERUP:
            OnPointerMessage(hWnd, msg, wParam, lParam);
            return 0;
        // The mouse is the menu's alone: in the game it does nothing.
        case WM_MOUSEMOVE: {
            const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            MovePointerOverMenu(at, MenuItemAt(at.x, at.y));
            return 0;
        }
        case WM_LBUTTONDOWN:
            ClickMenuItem(MenuItemAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            return 0;
        case WM_MOUSEWHEEL:
            TurnMenuWheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_PASTE:
            PasteIntoMenu();
            return 0;
        case WM_SIZE: {
            RECT rcWindowClient{};
            GetClientRect(hWnd, &rcWindowClient);
            const int width = rcWindowClient.right - rcWindowClient.left;
            const int height = rcWindowClient.bottom - rcWindowClient.top;
            // Minimised, the client area has no height: the projection keeps the last ratio.
            if (height != 0) g_fAspect = static_cast<float>(width) / static_cast<float>(height);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}
