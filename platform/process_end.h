// What Windows frees when a program ends and the game never releases (its
// window, its Direct3D device, its sound device), released by the layer once
// WinMain has returned. For the layer's own modules; the game never sees it.
//
// Only a return from WinMain counts: a library that ends the process itself
// (Xlib, when the display is gone) leaves everything as it is, since the
// connection the release would go through may be the one that broke.
#pragma once

// Registers a release, to run after those registered later: what is made
// first goes last, so a device lets go before its window does.
void ReleaseAtProcessEnd(void (*release)());

// Runs every registered release once. The layer's main calls it after WinMain.
void ReleaseProcessResources();
