// What the HUD and the menu over it draw with: the fonts and sprite made on
// the device, the look's colours and sizes, the scale of those sizes in a
// client area, and shadowed text.
#pragma once

#include <cmath>

#include "platform/d3dx9.h"

// The look's sizes in the window it was made for, the design: scaled by HudScale.
inline constexpr int kLargeHeight = 48;  // scores, banners, the menu's title
inline constexpr int kSmallHeight = 36;  // the key under a banner, the menu's items
inline constexpr D3DCOLOR kBannerColor = 0xFFFFE640;
inline constexpr D3DCOLOR kStatusColor = 0xFFE0E0E0;
// The menu's items not chosen: a sky blue reads over the dice's pale marble, where grey is lost.
inline constexpr D3DCOLOR kMenuItemColor = 0xFF60D8FF;
inline constexpr LONG kMargin = 12;
// The design's window: across it fit the menu's longest line (menu/wrapped_lines.h)
// and the online status line.
inline constexpr LONG kDesignWidth = 800;
inline constexpr LONG kDesignHeight = 600;
// The small text's height in CSS pixels (a 96 DPI screen's) below which it
// no longer reads at arm's length, as on a phone: about a 13 px font, the size
// of a page's small print.
inline constexpr int kReadableSmallHeight = 15;

// How much larger than the design everything is drawn.
struct HudScale {
    float factor = 1.0f;

    // A size of the design, in the client area's pixels.
    LONG Of(LONG designPixels) const { return std::lround(static_cast<float>(designPixels) * factor); }
};

// The scale for a client area of width x height pixels at `dpi`
// (GetDpiForWindow): the design grown or shrunk to fill it, but never so
// small that the small text falls below kReadableSmallHeight on the screen,
// and never so large that a line made to fit the design's width runs off it.
// Exactly 1 for the design's window at 96 DPI.
HudScale HudScaleFor(LONG width, LONG height, UINT dpi);

struct HudFonts {
    ID3DXFont* large = nullptr;
    ID3DXFont* small = nullptr;
    ID3DXSprite* sprite = nullptr;  // all the text of a frame in a draw or two
    HudScale scale;                 // the one the fonts were made at
};

// A dark shadow under every letter, so that it reads over the blue background
// and over the pale dice alike. Between the sprite's Begin and End.
void DrawShadowed(const HudFonts& fonts, ID3DXFont* font, const char* text, const RECT& rect, DWORD format,
                  D3DCOLOR color);

// The menu shown now (session/in_game_menu.h) over the whole client area,
// between the sprite's Begin and End.
void DrawMenu(const HudFonts& fonts, const RECT& client);
