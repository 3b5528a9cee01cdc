#include "tests/replay/random_input.h"

// A player's four keys are bits firstKey to firstKey + 3 of Turn::keys.
void RandomInput::Regrip(Hand& hand, int firstKey) {
    const unsigned kind = Draw(0, 9);
    const unsigned one = 1u << (firstKey + Draw(0, 3));
    const unsigned other = 1u << (firstKey + Draw(0, 3));
    hand.keys = kind < 3 ? 0 : kind < 9 ? one : one | other;
    hand.turnsLeft = static_cast<int>(hand.keys ? Draw(5, 60) : Draw(1, 30));
}

Turn RandomInput::Next() {
    Turn turn{};
    for (int player = 0; player < 2; ++player) {
        Hand& hand = hands_[player];
        if (hand.turnsLeft-- <= 0) Regrip(hand, player * 4);
        turn.keys |= hand.keys;
    }
    const unsigned kind = Draw(0, 99);
    turn.elapsed = kind < 85 ? Draw(0, 40) : kind < 97 ? Draw(41, 400) : Draw(401, 5000);
    return turn;
}
