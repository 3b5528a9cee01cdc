// Start-up failures of the renderer are shown the way the entry point shows
// its own.
#pragma once

// A modal box with no owner, the caption "Rolvo.exe" and an OK button; a %i in
// format receives the thread's last-error code as it is now.
void ShowFailureBox(const char* format);
