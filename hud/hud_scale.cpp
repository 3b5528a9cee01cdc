#include <algorithm>

#include "hud/hud_drawing.h"

HudScale HudScaleFor(LONG width, LONG height, UINT dpi) {
    const float across = static_cast<float>(width) / kDesignWidth;
    const float down = static_cast<float>(height) / kDesignHeight;
    const float readable = static_cast<float>(kReadableSmallHeight) * static_cast<float>(dpi) /
                           static_cast<float>(USER_DEFAULT_SCREEN_DPI * kSmallHeight);
    // Filling a window taller than the design's shape would be the width's
    // scale anyway; only a wider one is lifted to readable, up to its width's.
    return {std::min(across, std::max(down, readable))};
}
