// The same matches natively and in WebAssembly: 100 seeds of 7,000 ticks,
// each played by both sides' rollback sessions, which hear of each other's
// inputs a few ticks late, so that both guess, go back and run again. Both
// players' inputs come from a fixed generator, with pauses and new games
// (dealt from NewGameSeed). On standard output, for every tick player 1's
// side confirms, the hash of its state ("seed tick hash"); every kStateTicks
// ticks the hash of the bytes its SaveConfirmedState gives, the state a
// repair sends ("seed tick state hash"); and its confirmed lines ("seed
// line"). Two builds that compute the same game and write the same state
// print the same stream.
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "rollback/session.h"
#include "tests/rollback/random_inputs.h"

namespace {

constexpr uint32_t kSeeds = 100;
constexpr int kTicks = 7000;
constexpr int kStateTicks = 30;
constexpr RandomInputs::Rates kRates{700, 1200};
// Each side hears of the other's inputs every so many ticks: player 1's
// side, then player 2's.
constexpr int kDeliveryTicks[2] = {5, 3};

class SeedLog : public GameLog {
public:
    void Line(const char* text) override { std::printf("%" PRIu32 " %s", seed, text); }
    uint32_t seed = 0;
};

class Discard : public GameLog {
public:
    void Line(const char*) override {}
};

// FNV-1a: the bytes themselves, whatever StateHash makes of them.
uint64_t BytesHash(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const uint8_t byte : bytes)
        hash = (hash ^ byte) * 0x100000001B3ull;
    return hash;
}

void PrintConfirmed(uint32_t seed, const RollbackSession& side, int& printed, std::vector<uint8_t>& state) {
    for (; printed < side.ConfirmedTicks(); ++printed) {
        std::printf("%" PRIu32 " %d %016" PRIx64 "\n", seed, printed, side.ConfirmedHash(printed));
        if ((printed + 1) % kStateTicks == 0 && side.SaveConfirmedState(printed, state))
            std::printf("%" PRIu32 " %d state %016" PRIx64 "\n", seed, printed, BytesHash(state));
    }
}

int Stopped(const char* what, uint32_t seed, int tick) {
    std::fprintf(stderr, "hash_stream: a side %s at seed %" PRIu32 ", tick %d\n", what, seed, tick);
    return 1;
}

}  // namespace

int main() {
    SeedLog log;
    Discard discard;
    std::vector<uint8_t> state;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        log.seed = seed;
        RollbackSession sides[2] = {{0, seed, {}, &log}, {1, seed, {}, &discard}};
        RandomInputs players[2] = {{2 * seed, kRates}, {2 * seed + 1, kRates}};
        std::vector<TickedInput> sent[2];  // to each side, not yet delivered
        int printed = 0;
        for (int tick = 0; tick < kTicks; ++tick) {
            for (int p = 0; p < 2; ++p) {
                if (!sides[p].AdvanceTick(players[p].Next())) return Stopped("held", seed, tick);
                const std::span<const TickedInput> taken = sides[p].TakeLocalInputs();
                sent[1 - p].insert(sent[1 - p].end(), taken.begin(), taken.end());
            }
            for (int p = 0; p < 2; ++p) {
                if (tick % kDeliveryTicks[p] != 0) continue;
                if (!sides[p].AddRemoteInputs(sent[p])) return Stopped("refused the other's inputs", seed, tick);
                sent[p].clear();
            }
            PrintConfirmed(seed, sides[0], printed, state);
        }
    }
    return 0;
}
