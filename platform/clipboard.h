// The text the player pastes. Our own small interface: Win32 hands a paste to
// an edit control through WM_PASTE and OpenClipboard, and the layer has no
// edit controls.
//
// The game's window gets WM_PASTE (wParam and lParam 0) when the player
// pastes: on the desktop when Ctrl+V or Shift+Insert goes down (its key
// messages still come as well), in the browser when the page gets a paste
// while the canvas has the focus (the browser's own paste is then cancelled).
// ReadPastedText then gives the text.
#pragma once

#include <cstddef>
#include <string>

// The most a paste gives: a name or a room code fits many times over.
inline constexpr std::size_t kPastedTextLimit = 256;

// The pasted text, UTF-8: on the desktop what the clipboard holds now, in the
// browser the last paste's. Control characters (line breaks and tabs too) are
// dropped, and the rest is cut to kPastedTextLimit bytes, never inside a
// character. Empty when there is nothing to paste.
std::string ReadPastedText();
