#include "protocol/replay_file.h"

#include <algorithm>
#include <string_view>

#include "protocol/bytes.h"

namespace {

constexpr std::string_view kMagic = "RLVR";
constexpr uint8_t kFormat = 1;

// A run is one byte: the input in the low five bits and the run's length less
// one in the top three. Seven there means eight ticks or more, the rest
// following as a variable-length number (seven bits a byte, low first).
constexpr int kInputBits = 5;
constexpr uint32_t kShortRuns = 7;
constexpr uint32_t kLongRun = kShortRuns + 1;
constexpr int kMaxLengthBytes = 3;  // enough for kMaxMatchTicks

void WriteRun(ByteWriter& out, uint8_t input, uint32_t length) {
    out.U8(static_cast<uint8_t>(input | std::min(length - 1, kShortRuns) << kInputBits));
    if (length < kLongRun) return;
    uint32_t rest = length - kLongRun;
    while (rest >= 0x80) {
        out.U8(static_cast<uint8_t>(rest | 0x80));
        rest >>= 7;
    }
    out.U8(static_cast<uint8_t>(rest));
}

// The rest of a long run in its one written form, or false.
bool ReadLength(ByteReader& in, uint32_t* rest) {
    *rest = 0;
    for (int i = 0; i < kMaxLengthBytes; ++i) {
        const uint8_t byte = in.U8();
        if (in.Short()) return false;
        *rest |= uint32_t{byte & 0x7Fu} << (7 * i);
        if (!(byte & 0x80)) return byte != 0 || i == 0;
    }
    return false;
}

// One seat's ticks as runs; no two runs in a row hold the same input.
bool ReadSeat(ByteReader& in, uint32_t ticks, std::vector<TickInput>* inputs) {
    int previous = -1;
    while (inputs->size() < ticks) {
        const uint8_t byte = in.U8();
        const uint8_t input = byte & ((1 << kInputBits) - 1);
        if (in.Short() || !IsInputByte(input) || input == previous) return false;
        uint32_t length = (byte >> kInputBits) + 1u;
        if (length == kLongRun) {
            uint32_t rest;
            if (!ReadLength(in, &rest)) return false;
            length += rest;
        }
        if (length > ticks - inputs->size()) return false;
        inputs->insert(inputs->end(), length, UnpackInput(input));
        previous = input;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> WriteReplay(const Replay& replay) {
    const size_t ticks = replay.log.BothTicks();
    std::vector<uint8_t> bytes;
    ByteWriter out(&bytes);
    for (char letter : kMagic)
        out.U8(static_cast<uint8_t>(letter));
    out.U8(kFormat);
    out.U16(replay.version);
    out.U32(replay.seed);
    out.U32(static_cast<uint32_t>(ticks));
    for (int seat = 0; seat < kSeats; ++seat) {
        const std::span<const TickInput> inputs = replay.log.Inputs(seat);
        for (size_t first = 0; first < ticks;) {
            size_t end = first + 1;
            while (end < ticks && inputs[end] == inputs[first])
                ++end;
            WriteRun(out, PackInput(inputs[first]), static_cast<uint32_t>(end - first));
            first = end;
        }
    }
    return bytes;
}

ReplayProblem ReadReplay(std::span<const uint8_t> bytes, Replay* replay) {
    if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return REPLAY_NOT_A_REPLAY;
    ByteReader in(bytes.subspan(kMagic.size()));
    const uint8_t format = in.U8();
    if (in.Short()) return REPLAY_DAMAGED;
    if (format != kFormat) return REPLAY_OTHER_FORMAT;
    *replay = Replay{};
    replay->version = in.U16();
    replay->seed = in.U32();
    const uint32_t ticks = in.U32();
    if (in.Short() || ticks > kMaxMatchTicks) return REPLAY_DAMAGED;
    std::vector<TickInput> inputs;
    for (int seat = 0; seat < kSeats; ++seat) {
        inputs.clear();
        if (!ReadSeat(in, ticks, &inputs) || replay->log.Add(seat, 0, inputs) != RUN_TAKEN) return REPLAY_DAMAGED;
    }
    return in.Exact() ? REPLAY_OK : REPLAY_DAMAGED;
}
