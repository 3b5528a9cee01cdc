// Sounds of online play: a cue seen again (a tick run again after going back,
// a paused tick that still shows it) is not played again; cues of ticks that
// pass between two frames are all played; a frame shows only its fresh cues.
#include "online/sound_cues.h"

#include <gtest/gtest.h>

namespace {

constexpr Event kLanded = {LANDED, 0, 2, 3, 0, 0};
constexpr Event kSlide = {SLIDE_START, 0, 4, 4, 1, RIGHT};
constexpr Event kRolling = {ROLL, 300, 2, 3, 0, LEFT};

// The game after a tick: its clock and the events it holds.
void Show(Game& game, int now, std::initializer_list<Event> events) {
    game.now = now;
    game.events = events;
}

int FreshKinds(const SoundCues& cues, int kind) {
    int count = 0;
    for (const Event& e : cues.fresh())
        count += e.kind == kind;
    return count;
}

TEST(SoundCues, EachCueOnceHoweverOftenItsTickIsSeen) {
    Game game(0, 7, 2, 1);
    SoundCues cues;

    cues.StartFrame();
    Show(game, 80, {kRolling, kLanded});
    cues.Seen(5, game);
    EXPECT_EQ(FreshKinds(cues, LANDED), 1);
    EXPECT_EQ(cues.fresh().size(), 1u) << "only cues";

    // Tick 5 again after going back, then tick 6 paused: the same cue.
    cues.StartFrame();
    cues.Seen(5, game);
    cues.Seen(6, game);
    EXPECT_TRUE(cues.fresh().empty());

    // Two ticks in one frame, each with its own cue; the same kind and cell
    // at another time is another cue.
    cues.StartFrame();
    Show(game, 96, {kSlide});
    cues.Seen(7, game);
    Show(game, 112, {kLanded});
    cues.Seen(8, game);
    EXPECT_EQ(FreshKinds(cues, SLIDE_START), 1);
    EXPECT_EQ(FreshKinds(cues, LANDED), 1);

    // The frame drawn: the present game's own cue goes, the frame's fresh ones come.
    Game frame(0, 7, 2, 1);
    frame.events = {kRolling, kLanded};
    cues.Present(frame);
    ASSERT_EQ(frame.events.size(), 3u);
    EXPECT_EQ(frame.events[0].kind, ROLL);
    EXPECT_EQ(frame.events[1].kind, SLIDE_START);
    EXPECT_EQ(frame.events[2].kind, LANDED);

    cues.StartFrame();
    cues.Present(frame);
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].kind, ROLL);
}

}  // namespace
