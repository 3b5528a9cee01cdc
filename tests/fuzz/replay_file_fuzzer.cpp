// The replay reader on arbitrary bytes: besides the sanitizers' checks, every
// file it accepts must write back to exactly the bytes it came from (one form
// per replay), and every refusal must name a problem the reader gives.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "protocol/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Replay replay;
    switch (ReadReplay(std::span(data, size), &replay)) {
        case REPLAY_OK:
            if (WriteReplay(replay) != std::vector<uint8_t>(data, data + size)) std::abort();
            break;
        case REPLAY_NOT_A_REPLAY:
        case REPLAY_OTHER_FORMAT:
        case REPLAY_DAMAGED:
            break;
        default:
            std::abort();
    }
    return 0;
}
