// Whether the program owns its window, as a program on the desktop does: it
// can end itself and fill the screen. In the browser the page owns the
// canvas, and the program ends only with the page. No Win32 call says this,
// since a Windows program always owns its window.
#pragma once

bool ProgramOwnsItsWindow();
