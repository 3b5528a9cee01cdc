#include "game/snapshot.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <iterator>

#include "game/constants.h"

namespace {

// The bytes open with these four: the format's name and version.
constexpr uint8_t kMagic[4] = {'R', 'S', 'N', '1'};
constexpr int kMaxBoardSize = 64;
constexpr int kMaxPlayers = 16;
// The rules keep a handful of events for a cell at a time; a queue longer
// than this for the whole board is not one they made.
constexpr int kMaxEventsPerCell = 32;
constexpr size_t kEventBytes = 15;
// Far above what a game reaches, and far enough below the int's limit that
// the rules' sums cannot overflow.
constexpr int kMaxScore = 1 << 30;
constexpr int kMaxChain = 1 << 16;
// Room a snapshot makes for the queue when first saved into: more than play
// on the usual board ever queues, so that later saves and loads reuse it.
constexpr size_t kQueueRoom = 256;

// A float's bit pattern and back. (Not std::bit_cast: the browser build's
// C++ library lacks it.)
uint32_t Bits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float FromBits(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Each value as fixed-width little-endian bytes: `out.Append(value, n)`
// takes the n low bytes of the value, lowest first.
template <class Out>
struct Writer {
    Out& out;

    void U8(unsigned v) { out.Append(v & 0xFF, 1); }
    void U32(uint32_t v) { out.Append(v, 4); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) { U32(Bits(v)); }
};

// The one definition of the state's bytes, for a game and for a snapshot alike.
template <class Out, class CellAt>
void WriteState(Out& out, int boardSize, int playerCount, const CellAt& cellAt, const Player* players, int now,
                bool gameOver, const std::vector<Event>& events, const GameRandom& random) {
    Writer<Out> w{out};
    for (const uint8_t byte : kMagic)
        w.U8(byte);
    w.U8(static_cast<unsigned>(boardSize));
    w.U8(static_cast<unsigned>(playerCount));
    w.I32(now);
    w.U8(gameOver);
    for (const uint32_t word : random.table)
        w.U32(word);
    w.U8(static_cast<unsigned>(random.front));
    w.U8(static_cast<unsigned>(random.rear));
    for (int x = 0; x < boardSize; ++x) {
        for (int y = 0; y < boardSize; ++y) {
            const Cell& c = cellAt(x, y);
            w.U8(static_cast<unsigned>(c.state));
            w.U8(static_cast<unsigned>(c.orientation));
            w.U8(c.visited);
            w.F32(c.height);
            w.I32(c.chain);
        }
    }
    for (int i = 0; i < playerCount; ++i) {
        const Player& p = players[i];
        w.U8(static_cast<unsigned>(p.x));
        w.U8(static_cast<unsigned>(p.y));
        w.I32(p.score);
        w.I32(p.reserved);
        w.U8(p.ready);
        w.U8(static_cast<unsigned>(p.command));
        w.U8(static_cast<unsigned>(p.facing));
        w.U8(p.smashed);
    }
    w.U32(static_cast<uint32_t>(events.size()));
    for (const Event& e : events) {
        w.U8(static_cast<unsigned>(e.kind));
        w.I32(e.due);
        w.U8(static_cast<unsigned>(e.x));
        w.U8(static_cast<unsigned>(e.y));
        w.I32(e.a);
        w.I32(e.b);
    }
}

template <class Out>
void WriteGame(Out& out, const Game& g) {
    WriteState(out, g.boardSize, g.playerCount, [&g](int x, int y) -> const Cell& { return g.board[x][y]; },
               g.players, g.now, g.gameOver, g.events, g.random);
}

template <class Out>
void WriteSnapshotTo(Out& out, const GameSnapshot& s) {
    const auto cellAt = [&s](int x, int y) -> const Cell& {
        return s.cells[static_cast<size_t>(x * s.boardSize + y)];
    };
    WriteState(out, s.boardSize, s.playerCount, cellAt, s.players.data(), s.now, s.gameOver, s.events, s.random);
}

// A 64-bit hash of a byte stream, taken eight bytes at a time (the rounds and
// the final mix of xxHash64, in one lane).
class Hasher {
public:
    void Append(uint64_t value, int bytes) {
        length_ += static_cast<uint64_t>(bytes);
        word_ |= value << (8 * filled_);
        filled_ += bytes;
        if (filled_ < 8) return;
        // Values are at most four bytes long: every shift stays below 64.
        const int spilled = filled_ - 8;
        Round();
        word_ = value >> (8 * (bytes - spilled));
        filled_ = spilled;
    }

    uint64_t Finish() {
        if (filled_ > 0) Round();
        uint64_t h = hash_ ^ length_;
        h ^= h >> 33;
        h *= kPrime2;
        h ^= h >> 29;
        h *= kPrime3;
        h ^= h >> 32;
        return h;
    }

private:
    static constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
    static constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
    static constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;

    void Round() {
        hash_ = std::rotl(hash_ + word_ * kPrime2, 31) * kPrime1;
        word_ = 0;
        filled_ = 0;
    }

    uint64_t hash_ = kPrime3;
    uint64_t word_ = 0;
    int filled_ = 0;
    uint64_t length_ = 0;
};

void CopyEvents(const std::vector<Event>& from, std::vector<Event>& to) {
    if (to.capacity() < kQueueRoom) to.reserve(std::max(kQueueRoom, from.size()));
    to.assign(from.begin(), from.end());
}

// Reads fixed-width little-endian values; past the end it reads zeros and
// remembers that the input was short.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), left_(size) {}

    bool ok() const { return ok_; }
    size_t left() const { return left_; }

    unsigned U8() {
        if (left_ < 1) return Short();
        --left_;
        return *data_++;
    }
    uint32_t U32() {
        if (left_ < 4) return Short();
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(data_[i]) << (8 * i);
        data_ += 4;
        left_ -= 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() { return FromBits(U32()); }

    // A byte that must be 0 or 1.
    bool Flag() {
        const unsigned v = U8();
        if (v > 1) ok_ = false;
        return v == 1;
    }
    // A byte that must lie in [low, high].
    int Small(int low, int high) {
        const int v = static_cast<int>(U8());
        if (v < low || v > high) ok_ = false;
        return v;
    }
    void Fail() { ok_ = false; }

private:
    unsigned Short() {
        ok_ = false;
        left_ = 0;
        return 0;
    }

    const uint8_t* data_;
    size_t left_;
    bool ok_ = true;
};

// What each event kind carries in its a and b fields, as far as the rules or
// the drawing read it.
enum Carried { ANY, PLAYER, DIRECTION, ORIENTATION, CELL_STATE, COORDINATE };

struct EventFields {
    Carried a;
    Carried b;
};

constexpr EventFields kEventFields[] = {
    {PLAYER, DIRECTION},         // ROLL
    {PLAYER, DIRECTION},         // SLIDE
    {CELL_STATE, ORIENTATION},   // CHANGE_STATE: b is the orientation it comes to rest in, or a direction
    {PLAYER, ORIENTATION},       // CHECK_MATCH
    {PLAYER, ORIENTATION},       // CHECK_ONES
    {ORIENTATION, ANY},          // RISE
    {ANY, PLAYER},               // SINK
    {PLAYER, DIRECTION},         // CANCEL_SINK
    {COORDINATE, COORDINATE},    // TAKE_RISE
    {PLAYER, ANY},               // SMASH
    {PLAYER, DIRECTION},         // ARRIVE
    {PLAYER, DIRECTION},         // WALK
    {PLAYER, DIRECTION},         // CARRY_SLIDE
    {PLAYER, DIRECTION},         // RIDE_ROLL
    {PLAYER, DIRECTION},         // CARRY_ROLL
    {ANY, ANY},                  // GAME_OVER
    {ANY, ANY},                  // RISE_START
    {PLAYER, DIRECTION},         // SLIDE_START
    {ANY, ANY},                  // LANDED
};
static_assert(std::size(kEventFields) == LANDED + 1);

bool Holds(Carried carried, int v, const GameSnapshot& s) {
    switch (carried) {
        case PLAYER:
            return v >= 0 && v < s.playerCount;
        case DIRECTION:
            return v >= UP && v <= RIGHT;
        case ORIENTATION:
            return v >= 0 && v < 24;
        case CELL_STATE:
            return v >= FREE && v <= RISING;
        case COORDINATE:
            return v >= 0 && v < s.boardSize;
        case ANY:
            break;
    }
    return true;
}

}  // namespace

void SaveSnapshot(const Game& game, GameSnapshot& out) {
    const int n = game.boardSize;
    out.boardSize = n;
    out.playerCount = game.playerCount;
    out.cells.resize(static_cast<size_t>(n * n));
    for (int x = 0; x < n; ++x)
        std::copy(game.board[x], game.board[x] + n, out.cells.begin() + x * n);
    out.players.assign(game.players, game.players + game.playerCount);
    out.now = game.now;
    out.gameOver = game.gameOver;
    CopyEvents(game.events, out.events);
    out.random = game.random;
}

void LoadSnapshot(Game& game, const GameSnapshot& in) {
    assert(in.boardSize == game.boardSize && in.playerCount == game.playerCount);
    const int n = game.boardSize;
    for (int x = 0; x < n; ++x)
        std::copy(in.cells.begin() + x * n, in.cells.begin() + (x + 1) * n, game.board[x]);
    std::copy(in.players.begin(), in.players.end(), game.players);
    game.now = in.now;
    game.gameOver = in.gameOver;
    CopyEvents(in.events, game.events);
    game.random = in.random;
}

uint64_t StateHash(const Game& game) {
    Hasher hasher;
    WriteGame(hasher, game);
    return hasher.Finish();
}

uint64_t StateHash(const GameSnapshot& snapshot) {
    Hasher hasher;
    WriteSnapshotTo(hasher, snapshot);
    return hasher.Finish();
}

void WriteSnapshot(const GameSnapshot& snapshot, std::vector<uint8_t>& out) {
    struct Bytes {
        std::vector<uint8_t>& bytes;
        void Append(uint64_t value, int count) {
            for (int i = 0; i < count; ++i)
                bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    } bytes{out};
    WriteSnapshotTo(bytes, snapshot);
}

bool ReadSnapshot(const uint8_t* data, size_t size, GameSnapshot& out) {
    Reader r(data, size);
    for (const uint8_t byte : kMagic)
        if (r.U8() != byte) return false;
    const int n = r.Small(kMinBoardSize, kMaxBoardSize);
    out.boardSize = n;
    out.playerCount = r.Small(0, kMaxPlayers);
    out.now = r.I32();
    out.gameOver = r.Flag();
    for (uint32_t& word : out.random.table)
        word = r.U32();
    out.random.front = r.Small(0, GameRandom::kDegree - 1);
    out.random.rear = r.U8();
    // The two positions move together, kSeparation apart.
    if (out.random.rear != (out.random.front + GameRandom::kDegree - GameRandom::kSeparation) % GameRandom::kDegree)
        r.Fail();
    if (!r.ok()) return false;

    out.cells.resize(static_cast<size_t>(n * n));
    for (Cell& c : out.cells) {
        c.state = r.Small(FREE, RISING);
        c.orientation = r.Small(0, 23);
        c.visited = r.Flag();
        c.height = r.F32();
        c.chain = r.I32();
        // Written so that NaN fails too.
        if (!(c.height >= 0.0f && c.height <= 1.0f) || c.chain < 0 || c.chain > kMaxChain) r.Fail();
    }
    out.players.resize(static_cast<size_t>(out.playerCount));
    for (Player& p : out.players) {
        p.x = r.Small(0, n - 1);
        p.y = r.Small(0, n - 1);
        p.score = r.I32();
        p.reserved = r.I32();
        if (p.score < 0 || p.score > kMaxScore) r.Fail();
        p.ready = r.Flag();
        p.command = r.Small(UP, NONE);
        p.facing = r.Small(UP, RIGHT);
        p.smashed = r.Flag();
    }
    const uint32_t count = r.U32();
    if (!r.ok() || count > static_cast<uint32_t>(kMaxEventsPerCell * n * n) || r.left() != count * kEventBytes)
        return false;

    out.events.resize(count);
    for (Event& e : out.events) {
        e.kind = r.Small(ROLL, LANDED);
        e.due = r.I32();
        e.x = r.Small(0, n - 1);
        e.y = r.Small(0, n - 1);
        e.a = r.I32();
        e.b = r.I32();
        if (!r.ok()) return false;
        const EventFields fields = kEventFields[e.kind];
        if (!Holds(fields.a, e.a, out) || !Holds(fields.b, e.b, out)) return false;
    }
    return r.ok();
}
