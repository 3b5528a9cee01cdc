// Quick matches through a waiting list in Redis that every server shares. A
// player who finds nobody waiting waits in a room of its own, on the server
// its room code leads to, and the code goes on the list; the next player, on
// whichever server, takes the code off the list and is sent to that room.
// Taking or joining the list is one Lua script, so two players asking at once
// never both wait.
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
    static void OnRefresh(lws_sorted_usec_list_t* sul);

    lws_context* context_;
    RedisClient& redis_;
    Answer answer_;
    // Codes that may be on the list: waiting, or still being paired. A code
    // on the list lapses unless refreshed, so a server that dies does not
    // leave its players' codes there for long.
    std::set<std::string> listed_;
    Timer refresh_{};
};
