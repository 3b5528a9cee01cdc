// Redis through hiredis's asynchronous interface, on the server's own lws
// event loop: lws watches a copy of the connection's socket as a raw
// descriptor and hands its events to hiredis, so that no command ever holds
// the rooms up. The connection is made when a command needs it. A command
// Redis cannot take (it is down, or gives no answer within two seconds) is
// answered with no reply, and the next one connects afresh.
#pragma once

#include <hiredis/async.h>
#include <libwebsockets.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RedisClient {
public:
    using Reply = std::function<void(const redisReply* reply)>;  // nullptr: no answer

    // `where` is HOST:PORT, or the path of a Unix socket.
    RedisClient(lws_context* context, std::string where);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    void Command(const std::vector<std::string>& arguments, Reply reply);
    // Before the lws context goes: every command still waiting, and any
    // after, is answered with no reply.
    void Close();

    // The lws protocol that serves the adopted descriptor; the vhost lists it.
    static constexpr const char* kProtocolName = "rolvo-redis";
    static int OnLwsEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length);

private:
    struct Pending;
    struct Watchdog {
        lws_sorted_usec_list_t sul;
        RedisClient* client;
    };

    bool Connect();
    // Answers every command still waiting with no reply, and lets Redis go.
    void Drop();
    int Handle(lws* wsi, void (*handle)(redisAsyncContext*));
    void Detach();
    void Said(bool reachable, const char* why);
    static void OnConnect(const redisAsyncContext* redis, int status);
    static void OnReply(redisAsyncContext* redis, void* reply, void* pending);
    static void OnWatchdog(lws_sorted_usec_list_t* sul);

    lws_context* context_;
    std::string where_;
    redisAsyncContext* redis_ = nullptr;
    lws* wsi_ = nullptr;           // lws's copy of the socket
    bool wantsToWrite_ = false;
    lws* handling_ = nullptr;      // the descriptor whose event hiredis is handling
    int waiting_ = 0;              // commands sent and not yet answered
    int64_t lastAnswerMs_ = 0;
    bool reachable_ = true;        // as last said in the log
    bool closed_ = false;
    Watchdog watchdog_{};
};
