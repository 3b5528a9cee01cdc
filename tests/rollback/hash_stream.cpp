// The same games natively and in WebAssembly: 100 seeds of 10,000 ticks each,
// with both players' inputs from a fixed generator, and the hash of the state
// after every tick on standard output ("seed tick hash"). Two builds that
// compute the same game print the same stream.
#include <cinttypes>
#include <cstdio>

#include "game/snapshot.h"
#include "rollback/tick_clock.h"
#include "tests/rollback/random_inputs.h"

namespace {

constexpr uint32_t kSeeds = 100;
constexpr int kTicks = 10000;

class Discard : public GameLog {
public:
    void Line(const char*) override {}
};

}  // namespace

int main() {
    Discard discard;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        Game game(0, 7, 2, seed);
        game.logSink = &discard;
        RandomInputs players[2] = {{2 * seed, {}}, {2 * seed + 1, {}}};
        for (int tick = 0; tick < kTicks; ++tick) {
            for (int p = 0; p < 2; ++p)
                game.players[p].command = players[p].Next().command;
            game.Update(kTickMs);
            std::printf("%" PRIu32 " %d %016" PRIx64 "\n", seed, tick, StateHash(game));
        }
    }
    return 0;
}
