// Quick matches through a waiting list in Redis that every server shares. A
// player who finds nobody waiting waits in a room of its own, on the server
// its room code leads to, and the code goes on the list; the next player, on
// whichever server, takes the code off the list and is sent to that room.
// Taking from or joining the list is one Lua script, so two players asking at
// once never both wait. A code taken is only promised for a few seconds: if
// nobody joins its room by then, its server puts it back at the head of the
// list, so that players who are sent to rooms and never join cannot drain it.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "server/lobby.h"
#include "server/redis_client.h"

class QuickMatch : public Matchmaker {
public:
    using Answer = std::function<void(ConnectionId connection, PairAnswer answer, const RoomCode& partner)>;

    QuickMatch(lws_context* context, RedisClient& redis, Answer answer);
    ~QuickMatch() override;

    void Pair(ConnectionId connection, const RoomCode& code) override;
    void Withdraw(const RoomCode& code) override;
    // Before the lws context goes.
    void Stop();

private:
    struct Timer {
        lws_sorted_usec_list_t sul;
        QuickMatch* match;
    };
    void Listed(const std::string& code);
    void Renew();
    void ScheduleRenewal();
    static void OnRenewal(lws_sorted_usec_list_t* sul);

    lws_context* context_;
    RedisClient& redis_;
    Answer answer_;
    std::set<std::string> pairing_;  // asked, and not yet answered
    // Codes of rooms here that wait: on the list, or taken by a player who
    // may yet join. Renewed often, both so that a lapsed promise is soon put
    // back and so that a server that dies leaves its codes' keys to lapse.
    std::set<std::string> listed_;
    Timer renewal_{};
};
