// The window side of the Direct3D device: a GL context on a window, the size
// of what it draws into, and the swap that shows a frame. The window module of
// each backend implements it (native/sdl_gl_surface.cpp on the desktop,
// html5/gl_surface.cpp in the browser); only the device uses it.
#pragma once

#include <memory>
#include <string>

#include "platform/win32.h"

class GlSurface {
public:
    virtual ~GlSurface() = default;

    // The window's drawable in pixels, 0 by 0 while it is minimised.
    virtual void GetDrawableSize(int* width, int* height) const = 0;
    // Shows what was drawn into the default framebuffer. With pacing on, no
    // more than one frame a display refresh.
    virtual void Swap() = 0;
    virtual void SetPacing(bool on) = 0;
};

// Makes a GL context of the build's dialect (gl_dialect.h) on the window and
// makes it current. Null when hWnd is no window (error left empty) or when the
// context cannot be made (error says why).
std::unique_ptr<GlSurface> CreateGlSurface(HWND hWnd, std::string* error);
