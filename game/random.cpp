#include "game/random.h"

// The table starts from the seed by the minimal standard generator (16807 x
// mod 2^31 - 1, by Schrage's method to stay within 32 bits), then every
// number adds the entry three places behind to the one in front, modulo 2^32,
// and hands out all but its lowest bit. The first 310 numbers are dropped.
void GameRandom::Seed(unsigned seed) {
    int32_t word = static_cast<int32_t>(seed == 0 ? 1 : seed);
    table[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
        const int32_t high = word / 127773;
        const int32_t low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0) word += 2147483647;
        table[i] = static_cast<uint32_t>(word);
    }
    front = kSeparation;
    rear = 0;
    for (int i = 0; i < 10 * kDegree; ++i)
        Next();
}

int GameRandom::Next() {
    table[front] += table[rear];
    const int result = static_cast<int>(table[front] >> 1);
    front = (front + 1) % kDegree;
    rear = (rear + 1) % kDegree;
    return result;
}
