// Counts of the calls that take memory from the heap since the program began.
#pragma once

// operator new: the game's, the renderer's and the Direct3D layer's C++.
long NewCalls();

// malloc, calloc, realloc and the aligned forms, from anywhere in the process,
// the GL driver's threads included; -1 in sanitizer builds, whose runtime owns
// malloc.
long MallocCalls();
