// The yardstick of the start-up figures: an SDL window with a GL context that
// shows one cleared frame, and nothing else.
#include "platform/d3d9_bench.h"

int main() {
    return RunBareGlWindow("Rolvo bare GL");
}
