#include "hud/hud.h"

#include <cstdio>

#include "app/globals.h"
#include "hud/hud_drawing.h"
#include "hud/menu_layout.h"
#include "render/player_colors.h"
#include "render/render.h"
#include "session/in_game_menu.h"
#include "session/session.h"

namespace {

constexpr char kFace[] = "DejaVu Sans";
constexpr D3DCOLOR kShadowColor = 0xC0000000;
constexpr LONG kShadowOffset = 2;

HWND g_hudWindow;
HudFonts g_hud;

RECT Client() {
    RECT client{};
    GetClientRect(g_hudWindow, &client);
    return client;
}

// The scores, the banner and its key, and online the status line.
void DrawGameText(const RECT& client) {
    const OnlineStatus* online = OnlineStatusNow();
    HudText text = online ? ComposeOnlineHudText(*g_pGame, *online) : ComposeHudText(*g_pGame, g_bPaused);
    // The menu says what is going on, and where the banner would be.
    if (MenuShown()) text.banner[0] = text.hint[0] = '\0';
    const LONG margin = g_hud.scale.Of(kMargin);
    const LONG large = g_hud.scale.Of(kLargeHeight);
    const LONG small = g_hud.scale.Of(kSmallHeight);
    const LONG middle = client.right / 2;
    const LONG scoresBottom = margin / 2 + large;
    DrawShadowed(g_hud, g_hud.large, text.score[0], {margin, margin / 2, middle, scoresBottom},
                 DT_LEFT | DT_TOP, g_playerColors[0].color);
    DrawShadowed(g_hud, g_hud.large, text.score[1], {middle, margin / 2, client.right - margin, scoresBottom},
                 DT_RIGHT | DT_TOP, g_playerColors[1].color);
    DrawShadowed(g_hud, g_hud.large, text.banner, client, DT_CENTER | DT_VCENTER, kBannerColor);
    const LONG belowBanner = (client.bottom + large) / 2 + margin / 2;
    DrawShadowed(g_hud, g_hud.small, text.hint, {0, belowBanner, client.right, client.bottom},
                 DT_CENTER | DT_TOP, kBannerColor);
    DrawShadowed(g_hud, g_hud.small, text.status,
                 {margin, client.bottom - margin / 2 - small, client.right, client.bottom - margin / 2},
                 DT_LEFT | DT_TOP, kStatusColor);
}

HRESULT CreateHudFont(int height, ID3DXFont** font) {
    return D3DXCreateFontA(g_pd3dDevice, height, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kFace, font);
}

// Both fonts at the scale, or neither.
HRESULT CreateHudFonts(HudScale scale, ID3DXFont** large, ID3DXFont** small) {
    HRESULT hr = CreateHudFont(scale.Of(kLargeHeight), large);
    if (SUCCEEDED(hr)) hr = CreateHudFont(scale.Of(kSmallHeight), small);
    if (FAILED(hr) && *large) {
        (*large)->Release();
        *large = nullptr;
    }
    return hr;
}

HudScale ScaleIn(const RECT& client) {
    return HudScaleFor(client.right, client.bottom, GetDpiForWindow(g_hudWindow));
}

// The fonts at the heights the client area and its DPI ask for now, made
// again when a resize, a turn of the phone or another screen changes them,
// before anything draws or points with them. Should that fail, the old fonts
// and their scale stay: the text keeps its size rather than vanishing.
void FitHudToClient() {
    const RECT client = Client();
    // Minimised, there is nothing to draw or point at.
    if (client.right <= 0 || client.bottom <= 0) return;
    const HudScale scale = ScaleIn(client);
    if (scale.Of(kLargeHeight) != g_hud.scale.Of(kLargeHeight) ||
        scale.Of(kSmallHeight) != g_hud.scale.Of(kSmallHeight)) {
        ID3DXFont* large = nullptr;
        ID3DXFont* small = nullptr;
        if (FAILED(CreateHudFonts(scale, &large, &small))) return;
        g_hud.large->Release();
        g_hud.small->Release();
        g_hud.large = large;
        g_hud.small = small;
    }
    g_hud.scale = scale;
}

// With the HUD off only the menu draws, and without the menu nothing does.
void DrawHud() {
    if (!g_bHudShown && !MenuShown()) return;
    FitHudToClient();
    const RECT client = Client();
    if (FAILED(g_hud.sprite->Begin(D3DXSPRITE_ALPHABLEND))) return;
    if (g_bHudShown) DrawGameText(client);
    if (MenuShown()) DrawMenu(g_hud, client);
    g_hud.sprite->End();
}

}  // namespace

void DrawShadowed(const HudFonts& fonts, ID3DXFont* font, const char* text, const RECT& rect, DWORD format,
                  D3DCOLOR color) {
    if (!*text) return;
    const LONG offset = fonts.scale.Of(kShadowOffset);
    RECT shadow = {rect.left + offset, rect.top + offset, rect.right + offset, rect.bottom + offset};
    font->DrawTextA(fonts.sprite, text, -1, &shadow, format | DT_NOCLIP, kShadowColor);
    RECT place = rect;
    font->DrawTextA(fonts.sprite, text, -1, &place, format | DT_NOCLIP, color);
}

int MenuItemAt(int x, int y) {
    if (!g_hudWindow || !MenuShown()) return -1;
    FitHudToClient();
    const RECT client = Client();
    const MenuView view = SessionMenu().View();
    return ItemAtPoint(view, LayOutMenu(view, client.right, client.bottom, g_hud.scale), x, y);
}

HRESULT InitHud(HWND hWnd) {
    g_hudWindow = hWnd;
    const HudScale scale = ScaleIn(Client());
    ID3DXFont* large = nullptr;
    ID3DXFont* small = nullptr;
    ID3DXSprite* sprite = nullptr;
    HRESULT hr = CreateHudFonts(scale, &large, &small);
    if (SUCCEEDED(hr)) hr = D3DXCreateSprite(g_pd3dDevice, &sprite);
    if (FAILED(hr)) {
        std::printf("Couldnt create font: %i (no text on screen)\n", static_cast<int>(GetLastError()));
        if (small) small->Release();
        if (large) large->Release();
        g_hudWindow = nullptr;
        return hr;
    }
    g_hud = {large, small, sprite, scale};
    g_pfnDrawOverlay = DrawHud;
    return S_OK;
}
