#include "platform/process_end.h"

#include <vector>

namespace {
std::vector<void (*)()> releases;
}

void ReleaseAtProcessEnd(void (*release)()) {
    releases.push_back(release);
}

void ReleaseProcessResources() {
    while (!releases.empty()) {
        void (*release)() = releases.back();
        releases.pop_back();
        release();
    }
}
