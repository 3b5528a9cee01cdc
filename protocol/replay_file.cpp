#include "protocol/replay_file.h"

#include <algorithm>
#include <string_view>

#include "protocol/bytes.h"

namespace {

constexpr std::string_view kMagic = "RLVR";

// A run is one byte: the input in the low bits and the run's length less one
// in the rest. All ones there means a run longer still, the rest following
// as a variable-length number (seven bits a byte, low first). Layout 1 holds
// the input in five bits, as every match without a rematch needs; layout 2,
// only for those with one, in six.
struct Layout {
    uint8_t number;
    int inputBits;

    uint32_t shortRuns() const { return (1u << (8 - inputBits)) - 1; }
    uint32_t longRun() const { return shortRuns() + 1; }
};
constexpr Layout kLayouts[] = {{1, 5}, {2, 6}};
constexpr int kMaxLengthBytes = 3;  // enough for kMaxMatchTicks

// Whether an input needs more bits than the first layout has.
bool NeedsWideLayout(std::span<const TickInput> inputs) {
    return std::any_of(inputs.begin(), inputs.end(),
                       [](TickInput input) { return PackInput(input) >> kLayouts[0].inputBits; });
}

const Layout* FindLayout(uint8_t number) {
    for (const Layout& layout : kLayouts)
        if (layout.number == number) return &layout;
    return nullptr;
}

void WriteRun(ByteWriter& out, const Layout& layout, uint8_t input, uint32_t length) {
    out.U8(static_cast<uint8_t>(input | std::min(length - 1, layout.shortRuns()) << layout.inputBits));
    if (length < layout.longRun()) return;
    uint32_t rest = length - layout.longRun();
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
bool ReadSeat(ByteReader& in, const Layout& layout, uint32_t ticks, std::vector<TickInput>* inputs) {
    int previous = -1;
    while (inputs->size() < ticks) {
        const uint8_t byte = in.U8();
        const uint8_t input = byte & ((1 << layout.inputBits) - 1);
        if (in.Short() || !IsInputByte(input) || input == previous) return false;
        uint32_t length = (byte >> layout.inputBits) + 1u;
        if (length == layout.longRun()) {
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
    const bool wide =
        NeedsWideLayout(replay.log.Inputs(0).first(ticks)) || NeedsWideLayout(replay.log.Inputs(1).first(ticks));
    const Layout& layout = kLayouts[wide ? 1 : 0];
    for (char letter : kMagic)
        out.U8(static_cast<uint8_t>(letter));
    out.U8(layout.number);
    out.U16(replay.version);
    out.U32(replay.seed);
    out.U32(static_cast<uint32_t>(ticks));
    for (int seat = 0; seat < kSeats; ++seat) {
        const std::span<const TickInput> inputs = replay.log.Inputs(seat);
        for (size_t first = 0; first < ticks;) {
            size_t end = first + 1;
            while (end < ticks && inputs[end] == inputs[first])
                ++end;
            WriteRun(out, layout, PackInput(inputs[first]), static_cast<uint32_t>(end - first));
            first = end;
        }
    }
    return bytes;
}

ReplayProblem ReadReplay(std::span<const uint8_t> bytes, Replay* replay) {
    if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return REPLAY_NOT_A_REPLAY;
    ByteReader in(bytes.subspan(kMagic.size()));
    const Layout* layout = FindLayout(in.U8());
    if (in.Short()) return REPLAY_DAMAGED;
    if (!layout) return REPLAY_OTHER_FORMAT;
    *replay = Replay{};
    replay->version = in.U16();
    replay->seed = in.U32();
    const uint32_t ticks = in.U32();
    if (in.Short() || ticks > kMaxMatchTicks) return REPLAY_DAMAGED;
    std::vector<TickInput> inputs;
    bool wide = false;
    for (int seat = 0; seat < kSeats; ++seat) {
        inputs.clear();
        if (!ReadSeat(in, *layout, ticks, &inputs) || replay->log.Add(seat, 0, inputs) != RUN_TAKEN)
            return REPLAY_DAMAGED;
        wide = wide || NeedsWideLayout(inputs);
    }
    // The wide layout only where the first cannot hold the inputs: one form a file.
    return in.Exact() && wide == (layout != &kLayouts[0]) ? REPLAY_OK : REPLAY_DAMAGED;
}
