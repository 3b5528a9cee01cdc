// The message parser on arbitrary bytes: besides the sanitizers' checks, every
// message it accepts must encode back to exactly the bytes it came from (one
// form per message), and every refusal must name a reason a parser gives.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "protocol/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    Message message;
    switch (Decode(bytes, &message)) {
        case ERR_NONE:
            if (Encode(message) != std::vector<uint8_t>(bytes.begin(), bytes.end())) std::abort();
            break;
        case ERR_BAD_VERSION:
        case ERR_UNKNOWN_TYPE:
        case ERR_MALFORMED:
        case ERR_TOO_LARGE:
            break;
        default:
            std::abort();
    }
    return 0;
}
