// Counts the calls of operator new, which this file's source replaces, for
// the tests that show a frame takes nothing from the heap. The driver's JIT
// pairs its own allocations differently, which ASan would otherwise take for
// a mismatch: such tests run with alloc_dealloc_mismatch=0.
#pragma once

long NewCalls();
