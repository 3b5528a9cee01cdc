// The OpenAL the sound module speaks on the desktop: OpenAL Soft, with its
// extension header. Its counterpart for the browser is html5/al_dialect.h.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

// An open device plays at once.
inline bool SoundOutputRunning(ALCcontext*) {
    return true;
}
