#include "server/redis_client.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "server/now.h"

namespace {

constexpr int64_t kAnswerMs = 2000;

}  // namespace

struct RedisClient::Pending {
    RedisClient* client;
    Reply reply;
};

RedisClient::RedisClient(lws_context* context, std::string where) : context_(context), where_(std::move(where)) {
    watchdog_.client = this;
}

RedisClient::~RedisClient() { Drop(); }

void RedisClient::Command(const std::vector<std::string>& arguments, Reply reply) {
    if (closed_ || (!redis_ && !Connect())) return reply(nullptr);
    std::vector<const char*> words;
    std::vector<size_t> lengths;
    for (const std::string& argument : arguments) {
        words.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    auto pending = std::make_unique<Pending>(Pending{this, std::move(reply)});
    if (redisAsyncCommandArgv(redis_, OnReply, pending.get(), static_cast<int>(words.size()), words.data(),
                              lengths.data()) != REDIS_OK)
        return pending->reply(nullptr);
    pending.release();
    if (waiting_++ == 0) {
        lastAnswerMs_ = NowMs();
        lws_sul_schedule(context_, 0, &watchdog_.sul, OnWatchdog, kAnswerMs * LWS_US_PER_MS);
    }
}

void RedisClient::Close() {
    closed_ = true;
    Drop();
}

void RedisClient::Drop() {
    lws_sul_cancel(&watchdog_.sul);
    if (redis_) redisAsyncFree(redis_);
}

bool RedisClient::Connect() {
    const size_t colon = where_.rfind(':');
    if (where_.starts_with('/')) {
        redis_ = redisAsyncConnectUnix(where_.c_str());
    } else {
        redis_ = redisAsyncConnect(where_.substr(0, colon).c_str(), std::atoi(where_.c_str() + colon + 1));
    }
    if (!redis_ || redis_->err) {
        Said(false, redis_ ? redis_->errstr : "out of memory");
        if (redis_) redisAsyncFree(std::exchange(redis_, nullptr));
        return false;
    }
    lws_adopt_desc_t adopt{};
    adopt.vh = lws_get_vhost_by_name(context_, "default");
    adopt.type = LWS_ADOPT_RAW_FILE_DESC;
    // hiredis closes its own descriptor when it lets the connection go; lws closes its copy.
    adopt.fd.filefd = dup(redis_->c.fd);
    adopt.vh_prot_name = kProtocolName;
    adopt.opaque = this;
    wsi_ = adopt.fd.filefd < 0 ? nullptr : lws_adopt_descriptor_vhost_via_info(&adopt);
    if (!wsi_) {
        Said(false, "lws cannot watch its socket");
        redisAsyncFree(std::exchange(redis_, nullptr));
        return false;
    }
    redis_->ev.data = this;
    // lws watches for reading all along.
    redis_->ev.addRead = [](void*) {};
    redis_->ev.delRead = [](void*) {};
    redis_->ev.addWrite = [](void* self) {
        auto* client = static_cast<RedisClient*>(self);
        client->wantsToWrite_ = true;
        if (client->wsi_) lws_callback_on_writable(client->wsi_);
    };
    redis_->ev.delWrite = [](void* self) { static_cast<RedisClient*>(self)->wantsToWrite_ = false; };
    redis_->ev.cleanup = [](void* self) { static_cast<RedisClient*>(self)->Detach(); };
    // The connection is made on the first write event, which this asks for.
    redisAsyncSetConnectCallback(redis_, OnConnect);
    return true;
}

int RedisClient::OnLwsEvent(lws* wsi, lws_callback_reasons reason, void*, void*, size_t) {
    auto* client = static_cast<RedisClient*>(lws_get_opaque_user_data(wsi));
    switch (reason) {
        case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
            return 1;  // no WebSocket client may ask for this protocol
        case LWS_CALLBACK_RAW_RX_FILE:
            return client ? client->Handle(wsi, redisAsyncHandleRead) : -1;
        case LWS_CALLBACK_RAW_WRITEABLE_FILE:
            return client ? client->Handle(wsi, redisAsyncHandleWrite) : -1;
        case LWS_CALLBACK_RAW_CLOSE_FILE:
            // lws gave the descriptor up by itself (a hang-up): so does hiredis.
            if (client && wsi == client->wsi_) {
                client->wsi_ = nullptr;
                client->Drop();
            }
            return 0;
        default:
            return 0;
    }
}

int RedisClient::Handle(lws* wsi, void (*handle)(redisAsyncContext*)) {
    handling_ = wsi;
    handle(redis_);
    handling_ = nullptr;
    // hiredis let the connection go meanwhile: lws closes its copy on this -1.
    if (wsi != wsi_) return -1;
    if (wantsToWrite_) lws_callback_on_writable(wsi);
    return 0;
}

// hiredis frees the connection: lws lets its copy go too.
void RedisClient::Detach() {
    redis_ = nullptr;
    wantsToWrite_ = false;
    lws* wsi = std::exchange(wsi_, nullptr);
    if (!wsi) return;
    lws_set_opaque_user_data(wsi, nullptr);
    if (wsi != handling_) lws_set_timeout(wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
}

// One line when Redis is lost or found again, not one a command.
void RedisClient::Said(bool reachable, const char* why) {
    if (reachable == reachable_) return;
    reachable_ = reachable;
    if (reachable) {
        std::printf("rolvo-server: Redis at %s reached\n", where_.c_str());
    } else {
        std::printf("rolvo-server: Redis at %s unreachable (%s): quick match unavailable\n", where_.c_str(), why);
    }
}

void RedisClient::OnConnect(const redisAsyncContext* redis, int status) {
    auto* client = static_cast<RedisClient*>(redis->ev.data);
    client->Said(status == REDIS_OK, redis->errstr);
}

void RedisClient::OnReply(redisAsyncContext*, void* reply, void* data) {
    const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    RedisClient* client = pending->client;
    --client->waiting_;
    client->lastAnswerMs_ = NowMs();
    if (!reply) client->Said(false, "connection lost");
    pending->reply(static_cast<const redisReply*>(reply));
}

void RedisClient::OnWatchdog(lws_sorted_usec_list_t* sul) {
    RedisClient* client = reinterpret_cast<Watchdog*>(sul)->client;
    if (client->waiting_ == 0) return;
    const int64_t silent = NowMs() - client->lastAnswerMs_;
    if (silent < kAnswerMs) {
        lws_sul_schedule(client->context_, 0, &client->watchdog_.sul, OnWatchdog,
                         (kAnswerMs - silent) * LWS_US_PER_MS);
        return;
    }
    client->Said(false, "no answer");
    client->Drop();
}
