// SDL virtual game controllers in the program under test, as many as
// ROLVO_VIRTUAL_PADS asks for, set from the shared file's pad words (see
// driven_words.h). SDL's virtual joysticks are set on the program's own
// thread, so this runs in the program's message loop.
#pragma once

// Called when SDL_PollEvent has come back empty: attaches the pads once SDL's
// game controllers are up, tells the test what the last turn's changes have
// become, and applies the changes it has posted since.
void TakePadChanges();
