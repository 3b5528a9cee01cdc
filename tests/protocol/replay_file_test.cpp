// The replay file: what goes in comes back, its bytes are the documented ones,
// a minute of play stays well under 10 KB, and every damaged file is named.
#include <gtest/gtest.h>

#include "protocol/replay_file.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

std::vector<TickInput> Runs(std::initializer_list<std::pair<TickInput, int>> runs) {
    std::vector<TickInput> inputs;
    for (const auto& [input, length] : runs)
        inputs.insert(inputs.end(), length, input);
    return inputs;
}

// A seat that changes its input on every tick, through every valid input.
std::vector<TickInput> Restless(size_t ticks) {
    std::vector<TickInput> inputs;
    for (size_t tick = 0; inputs.size() < ticks; ++tick)
        inputs.push_back({static_cast<uint8_t>(tick % 5), static_cast<uint8_t>(tick / 5 % 4)});
    return inputs;
}

MatchLog Log(const std::vector<TickInput>& seat0, const std::vector<TickInput>& seat1) {
    MatchLog log;
    log.Add(0, 0, seat0);
    log.Add(1, 0, seat1);
    return log;
}

constexpr TickInput kUp = {0, 0}, kLeft = {2, 0}, kNone = {4, 0}, kNewGame = {4, NEW_GAME}, kRematch = {4, REMATCH};

TEST(ReplayFile, WhatIsWrittenReadsBack) {
    // Runs at each length where the form changes, and long ones.
    const std::vector<TickInput> seat0 =
        Runs({{kUp, 1}, {kLeft, 7}, {kNone, 8}, {kUp, 9}, {kNewGame, 135}, {kNone, 20000}, {kLeft, 1}});
    const Replay replay{.version = kProtocolVersion, .seed = 0xDEADBEEF, .log = Log(seat0, Restless(seat0.size()))};
    Replay read;
    ASSERT_EQ(ReadReplay(WriteReplay(replay), &read), REPLAY_OK);
    EXPECT_EQ(read, replay);

    const Replay empty{.version = 7, .seed = 1, .log = {}};
    ASSERT_EQ(ReadReplay(WriteReplay(empty), &read), REPLAY_OK);
    EXPECT_EQ(read, empty);
}

TEST(ReplayFile, BytesAreTheDocumentedOnes) {
    const Replay replay{.version = 1, .seed = 0x01020304, .log = Log(Runs({{kLeft, 3}, {kNone, 10}}),
                                                                     Runs({{kNewGame, 1}, {kNone, 12}}))};
    EXPECT_EQ(WriteReplay(replay), Bytes({'R', 'L', 'V', 'R', 1, 1, 0, 4, 3, 2, 1, 13, 0, 0, 0,
                                          // seat 0: left three times, then none for ten ticks (8 + 2)
                                          2 | 2 << 5, 4 | 7 << 5, 2,
                                          // seat 1: a new game, then none for twelve ticks (8 + 4)
                                          4 | 2 << 3, 4 | 7 << 5, 4}));
    // A run's length past eight, seven bits a byte, low bits first.
    const Replay longer{.version = 1, .seed = 0, .log = Log(Runs({{kUp, 8 + 300}}), Runs({{kUp, 8 + 300}}))};
    const std::vector<uint8_t> bytes = WriteReplay(longer);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 15, bytes.end()),
              Bytes({7 << 5, 300 % 128 | 0x80, 300 / 128, 7 << 5, 300 % 128 | 0x80, 300 / 128}));
}

// The rematch flag needs a sixth bit: a match with a rematch, and only such
// a match, is written in layout 2, with a run's length in two bits.
TEST(ReplayFile, AMatchWithARematchTakesTheWideLayout) {
    const Replay replay{.version = 1, .seed = 0x01020304, .log = Log(Runs({{kLeft, 3}, {kRematch, 10}}),
                                                                     Runs({{kNone, 4}, {kRematch, 1}, {kNone, 8}}))};
    const std::vector<uint8_t> bytes = WriteReplay(replay);
    EXPECT_EQ(bytes, Bytes({'R', 'L', 'V', 'R', 2, 1, 0, 4, 3, 2, 1, 13, 0, 0, 0,
                            // seat 0: left three times, then the wish for ten ticks (4 + 6)
                            2 | 2 << 6, 4 | REMATCH << 3 | 3 << 6, 6,
                            // seat 1: none for four ticks (4 + 0), the wish once, none for eight (4 + 4)
                            4 | 3 << 6, 0, 4 | REMATCH << 3, 4 | 3 << 6, 4}));
    Replay read;
    ASSERT_EQ(ReadReplay(bytes, &read), REPLAY_OK);
    EXPECT_EQ(read, replay);

    const std::vector<uint8_t> noRematch = Bytes({'R', 'L', 'V', 'R', 2, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 4, 4});
    EXPECT_EQ(ReadReplay(noRematch, &read), REPLAY_DAMAGED) << "a file has one form";
}

TEST(ReplayFile, OnlyTicksOfBothSeatsAreKept) {
    const Replay replay{.version = 1, .seed = 5, .log = Log(Runs({{kUp, 10}}), Runs({{kLeft, 6}}))};
    Replay read;
    ASSERT_EQ(ReadReplay(WriteReplay(replay), &read), REPLAY_OK);
    EXPECT_EQ(read.log, Log(Runs({{kUp, 6}}), Runs({{kLeft, 6}})));
}

// 62.5 ticks a second: a minute is 3750 ticks. Even two seats that change
// their input on every tick take a byte a tick; held directions take less.
TEST(ReplayFile, AMinuteOfPlayStaysWellUnderTenKilobytes) {
    constexpr size_t kMinute = 3750;
    const Replay restless{.version = 1, .seed = 9, .log = Log(Restless(kMinute), Restless(kMinute))};
    EXPECT_LE(WriteReplay(restless).size(), 15 + 2 * kMinute);

    std::vector<TickInput> holding;
    for (size_t tick = 0; holding.size() < kMinute; tick += 12)
        holding.insert(holding.end(), 12, TickInput{static_cast<uint8_t>(tick / 12 % 5), 0});
    const Replay held{.version = 1, .seed = 9, .log = Log(holding, holding)};
    const size_t holds = (kMinute + 11) / 12;
    EXPECT_LE(WriteReplay(held).size(), 15 + 2 * holds * 2);
}

TEST(ReplayFile, WrongFilesAreNamed) {
    const std::vector<uint8_t> good =
        WriteReplay({.version = 1, .seed = 2, .log = Log(Runs({{kUp, 9}}), Runs({{kUp, 9}}))});
    auto with = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    auto header = [](uint32_t ticks) {
        return Bytes({'R', 'L', 'V', 'R', 1, 1, 0, 0, 0, 0, 0, static_cast<int>(ticks & 0xFF),
                      static_cast<int>(ticks >> 8 & 0xFF), static_cast<int>(ticks >> 16), 0});
    };
    auto plus = [](std::vector<uint8_t> bytes, std::initializer_list<int> more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        ReplayProblem problem;
    } cases[] = {
        {"nothing", {}, REPLAY_NOT_A_REPLAY},
        {"a sound file", Bytes({'R', 'I', 'F', 'F', 0, 0}), REPLAY_NOT_A_REPLAY},
        {"a newer layout", with(4, 3), REPLAY_OTHER_FORMAT},
        {"a byte too many", plus(good, {0}), REPLAY_DAMAGED},
        {"more ticks than a match has", header(kMaxMatchTicks + 1), REPLAY_DAMAGED},
        {"a run past the ticks", plus(header(2), {0 | 2 << 5, 0 | 1 << 5}), REPLAY_DAMAGED},
        {"a command after NONE", plus(header(1), {5, 0}), REPLAY_DAMAGED},
        {"an unknown flag", plus(header(1), {0 | 4 << 3, 0}), REPLAY_DAMAGED},
        {"one input in two runs", plus(header(2), {0, 0, 1 << 5}), REPLAY_DAMAGED},
        {"a length written long", plus(header(8), {7 << 5, 0x80, 0, 7 << 5, 0}), REPLAY_DAMAGED},
        {"a length of four bytes", plus(header(8), {7 << 5, 0x80, 0x80, 0x80, 1}), REPLAY_DAMAGED},
    };
    Replay replay;
    for (const auto& c : cases)
        EXPECT_EQ(ReadReplay(c.bytes, &replay), c.problem) << c.what;
    for (size_t length = 4; length < good.size(); ++length)
        EXPECT_EQ(ReadReplay(std::span(good).first(length), &replay), REPLAY_DAMAGED) << "cut to " << length;
}

}  // namespace
