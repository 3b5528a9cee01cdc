#include <cstdlib>

#include "platform/html5/c_random.h"

// The C library's own rand() and srand() give way to these at link time.

namespace {
CRandom generator;
}

extern "C" void srand(unsigned seed) {
    generator.Seed(seed);
}

extern "C" int rand() {
    return generator.Next();
}
