#include "hud/hud.h"

#include <cstdio>

#include "app/globals.h"
#include "render/player_colors.h"
#include "render/render.h"
#include "session/session.h"

namespace {

constexpr char kFace[] = "DejaVu Sans";
constexpr int kLargeHeight = 48;  // scores and banners
constexpr int kSmallHeight = 36;  // the key under a banner
constexpr D3DCOLOR kBannerColor = 0xFFFFE640;
constexpr D3DCOLOR kStatusColor = 0xFFE0E0E0;
constexpr D3DCOLOR kShadowColor = 0xC0000000;
constexpr LONG kShadowOffset = 2;
constexpr LONG kMargin = 12;

struct Hud {
    HWND hWnd = nullptr;
    ID3DXFont* large = nullptr;
    ID3DXFont* small = nullptr;
    ID3DXSprite* sprite = nullptr;  // all the text of a frame in a draw or two
};

Hud g_hud;

// A dark shadow under every letter, so that it reads over the blue background
// and over the pale dice alike.
void DrawShadowed(ID3DXFont* font, const char* text, const RECT& rect, DWORD format, D3DCOLOR color) {
    if (!*text) return;
    RECT shadow = {rect.left + kShadowOffset, rect.top + kShadowOffset, rect.right + kShadowOffset,
                   rect.bottom + kShadowOffset};
    font->DrawTextA(g_hud.sprite, text, -1, &shadow, format | DT_NOCLIP, kShadowColor);
    RECT place = rect;
    font->DrawTextA(g_hud.sprite, text, -1, &place, format | DT_NOCLIP, color);
}

void DrawHud() {
    if (!g_bHudShown) return;
    RECT client{};
    GetClientRect(g_hud.hWnd, &client);
    const OnlineStatus* online = OnlineStatusNow();
    const HudText text = online ? ComposeOnlineHudText(*g_pGame, *online) : ComposeHudText(*g_pGame, g_bPaused);
    if (FAILED(g_hud.sprite->Begin(D3DXSPRITE_ALPHABLEND))) return;
    const LONG middle = client.right / 2;
    const LONG scoresBottom = kMargin / 2 + kLargeHeight;
    DrawShadowed(g_hud.large, text.score[0], {kMargin, kMargin / 2, middle, scoresBottom}, DT_LEFT | DT_TOP,
                 g_playerColors[0].color);
    DrawShadowed(g_hud.large, text.score[1], {middle, kMargin / 2, client.right - kMargin, scoresBottom},
                 DT_RIGHT | DT_TOP, g_playerColors[1].color);
    DrawShadowed(g_hud.large, text.banner, client, DT_CENTER | DT_VCENTER, kBannerColor);
    const LONG belowBanner = (client.bottom + kLargeHeight) / 2 + kMargin / 2;
    DrawShadowed(g_hud.small, text.hint, {0, belowBanner, client.right, client.bottom}, DT_CENTER | DT_TOP,
                 kBannerColor);
    DrawShadowed(g_hud.small, text.status, {kMargin, client.bottom - kMargin / 2 - kSmallHeight, client.right,
                                            client.bottom - kMargin / 2},
                 DT_LEFT | DT_TOP, kStatusColor);
    g_hud.sprite->End();
}

HRESULT CreateHudFont(int height, ID3DXFont** font) {
    return D3DXCreateFontA(g_pd3dDevice, height, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kFace, font);
}

}  // namespace

HRESULT InitHud(HWND hWnd) {
    ID3DXFont* large = nullptr;
    ID3DXFont* small = nullptr;
    ID3DXSprite* sprite = nullptr;
    HRESULT hr = CreateHudFont(kLargeHeight, &large);
    if (SUCCEEDED(hr)) hr = CreateHudFont(kSmallHeight, &small);
    if (SUCCEEDED(hr)) hr = D3DXCreateSprite(g_pd3dDevice, &sprite);
    if (FAILED(hr)) {
        std::printf("Couldnt create font: %i (no text on screen)\n", static_cast<int>(GetLastError()));
        if (small) small->Release();
        if (large) large->Release();
        return hr;
    }
    g_hud = {hWnd, large, small, sprite};
    g_pfnDrawOverlay = DrawHud;
    return S_OK;
}
