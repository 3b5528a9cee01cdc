// ReadSnapshot on arbitrary bytes, as a state sent by the other side of a
// match would come. Besides the sanitizers' checks: whatever it accepts must
// write back to exactly the same bytes, and must load into a game that then
// runs and hashes like any other.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "game/snapshot.h"

namespace {

class Discard : public GameLog {
public:
    void Line(const char*) override {}
};

// Frames of a tick, of a move, of a rise and of a sink, so that every kind of
// event comes due.
constexpr unsigned kElapsed[] = {16, 16, 300, 16, 3000, 16, 10000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameSnapshot snapshot;
    if (!ReadSnapshot(data, size, snapshot)) return 0;

    std::vector<uint8_t> written;
    WriteSnapshot(snapshot, written);
    if (written.size() != size || !std::equal(written.begin(), written.end(), data)) {
        std::fprintf(stderr, "ReadSnapshot accepted bytes that do not write back the same\n");
        std::abort();
    }

    Game game(0, snapshot.boardSize, snapshot.playerCount, 1);
    Discard discard;
    game.logSink = &discard;
    LoadSnapshot(game, snapshot);
    if (StateHash(game) != StateHash(snapshot)) {
        std::fprintf(stderr, "the loaded game hashes otherwise than its snapshot\n");
        std::abort();
    }
    for (int turn = 0; turn < 40; ++turn) {
        for (int p = 0; p < game.playerCount; ++p)
            game.players[p].command = (turn / 3 + p) % (NONE + 1);
        game.Update(kElapsed[turn % std::size(kElapsed)]);
    }
    StateHash(game);
    return 0;
}
