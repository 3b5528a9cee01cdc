// One way of attacking rolvo-server, run beside a match for a case of the
// attack benchmark (server_under_attack.cpp). An attacker starts when it is
// made, on threads of its own, and notes what the server does to each of its
// connections, so that a reader sees the defences at work.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The attackers share a core with the match's clients: at a lower priority,
// they wait for the match rather than it for them, and its figures stay the server's.
constexpr int kAttackerNiceness = 10;

// The server counts its limits by address: each attacker (and each
// well-behaved client but the match, on 127.0.0.1) spreads over, or keeps to,
// a block of addresses of its own.
enum AddressBlock {
    IDLE_SOCKETS = 1,
    IDLE_WEBSOCKETS,
    SLOW_SPECTATORS,
    WATCH_FLOOD,
    LONG_ROOMS,
    PING_FLOOD,
    NEWCOMERS,
};

// The `index`th address of a block, in 127.0.0.0/8: loopback answers to all of them.
std::string LoopbackAddress(AddressBlock block, int index);

// How many of an attacker's connections met which fate, and how long after they began.
class Fates {
public:
    // A fate that shows, if only as 0: a defence the attacker looks for.
    void Expect(const std::string& what);
    void Count(const std::string& what, double seconds);
    void Count(const std::string& what);
    bool Empty() const { return fates_.empty(); }
    // "4990 closed by the server with ERROR n after 3.0 s (2.9 to 3.4 s), 10 refused at connect"
    std::string Text() const;

private:
    struct Fate {
        std::string what;
        int count = 0;
        std::vector<double> seconds;
    };
    Fate& Named(const std::string& what);

    std::vector<Fate> fates_;  // in the order they first came
};

// "ERROR n (its ErrorText)", n the reason's number as the server sends it
std::string ErrorName(int reason);

// Fates that more than one attacker meets.
inline const std::string kRefusedAtUpgrade = "refused before the upgrade";
inline const std::string kClosedUnanswered = "closed by the server before an answer";
// "refused with " and the reason's ErrorName
std::string Refused(int reason);

// Whether a connection's first message is its WELCOME; if it is anything
// else, that is its fate, `seconds` after it began.
bool Welcomed(std::span<const uint8_t> bytes, Fates& fates, double seconds);

double SecondsSince(int64_t startUs);

class Attacker {
public:
    virtual ~Attacker() = default;
    // Ends the attack, every connection closed and every thread ended; what the server did to it.
    virtual std::string Stop() = 0;
};
