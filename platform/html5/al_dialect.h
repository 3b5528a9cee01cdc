// The OpenAL the sound module speaks in the browser: emscripten's, over Web
// Audio. Its counterpart for the desktop is native/al_dialect.h.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/html5/sound_output.h"

// emscripten has no extension header. It never reports a lost device either:
// asked for ALC_EXT_disconnect's flag, it leaves the answer as it was.
inline constexpr ALCenum ALC_CONNECTED = 0x313;
