// What the HUD and the menu over it draw with: the fonts and sprite made
// once on the device, the look's colours and sizes, and shadowed text.
#pragma once

#include "platform/d3dx9.h"

inline constexpr int kLargeHeight = 48;  // scores, banners, the menu's title
inline constexpr int kSmallHeight = 36;  // the key under a banner, the menu's items
inline constexpr D3DCOLOR kBannerColor = 0xFFFFE640;
inline constexpr D3DCOLOR kStatusColor = 0xFFE0E0E0;
// The menu's items not chosen: a sky blue reads over the dice's pale marble, where grey is lost.
inline constexpr D3DCOLOR kMenuItemColor = 0xFF60D8FF;
inline constexpr LONG kMargin = 12;

struct HudFonts {
    ID3DXFont* large = nullptr;
    ID3DXFont* small = nullptr;
    ID3DXSprite* sprite = nullptr;  // all the text of a frame in a draw or two
};

// A dark shadow under every letter, so that it reads over the blue background
// and over the pale dice alike. Between the sprite's Begin and End.
void DrawShadowed(const HudFonts& fonts, ID3DXFont* font, const char* text, const RECT& rect, DWORD format,
                  D3DCOLOR color);

// The menu shown now (session/in_game_menu.h) over the whole client area,
// between the sprite's Begin and End.
void DrawMenu(const HudFonts& fonts, const RECT& client);
