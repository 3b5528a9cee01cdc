#include "server/quick_match.h"

#include <algorithm>
#include <cstdio>

#include "protocol/room_code.h"

namespace {

// The list of codes in the order they came, and beside each code a key that
// says it still waits: a code whose key lapsed or went is skipped.
constexpr const char* kList = "rolvo:quick";
constexpr int kLapseSeconds = 30;
constexpr int kRefreshSeconds = kLapseSeconds / 3;

// KEYS[1] the list; ARGV[1] the code that would wait, ARGV[2] its lapse.
// Answers the code of the room to join, or nil when the code now waits.
constexpr const char* kPairScript = R"(
while true do
  local waiting = redis.call('LPOP', KEYS[1])
  if not waiting then break end
  if redis.call('DEL', KEYS[1] .. ':' .. waiting) == 1 then return waiting end
end
redis.call('RPUSH', KEYS[1], ARGV[1])
redis.call('SET', KEYS[1] .. ':' .. ARGV[1], '1', 'EX', ARGV[2])
return false
)";

constexpr const char* kWithdrawScript = R"(
redis.call('DEL', KEYS[1] .. ':' .. ARGV[1])
redis.call('LREM', KEYS[1], 0, ARGV[1])
)";

}  // namespace

QuickMatch::QuickMatch(lws_context* context, RedisClient& redis, Answer answer)
    : context_(context), redis_(redis), answer_(std::move(answer)) {
    refresh_.match = this;
}

QuickMatch::~QuickMatch() { Stop(); }

void QuickMatch::Stop() { lws_sul_cancel(&refresh_.sul); }

void QuickMatch::Pair(ConnectionId connection, const RoomCode& code) {
    const std::string text(CodeText(code));
    if (listed_.empty()) lws_sul_schedule(context_, 0, &refresh_.sul, OnRefresh, kRefreshSeconds * LWS_USEC_PER_SEC);
    listed_.insert(text);
    redis_.Command({"EVAL", kPairScript, "1", kList, text, std::to_string(kLapseSeconds)},
                   [this, connection, code, text](const redisReply* reply) {
                       RoomCode partner = kNoRoomCode;
                       if (reply && reply->type == REDIS_REPLY_STRING && reply->len == partner.size())
                           std::copy(reply->str, reply->str + reply->len, partner.begin());
                       if (reply && reply->type == REDIS_REPLY_NIL) return answer_(connection, PAIR_WAIT, code);
                       listed_.erase(text);
                       if (IsRoomCode(partner)) return answer_(connection, PAIR_MATCHED, partner);
                       if (reply && reply->type == REDIS_REPLY_ERROR)
                           std::printf("rolvo-server: Redis refused the quick match: %s\n", reply->str);
                       answer_(connection, PAIR_UNAVAILABLE, kNoRoomCode);
                   });
}

void QuickMatch::Withdraw(const RoomCode& code) {
    const std::string text(CodeText(code));
    if (!listed_.erase(text)) return;
    redis_.Command({"EVAL", kWithdrawScript, "1", kList, text}, [](const redisReply*) {});
}

void QuickMatch::OnRefresh(lws_sorted_usec_list_t* sul) {
    QuickMatch* match = reinterpret_cast<Timer*>(sul)->match;
    if (match->listed_.empty()) return;
    for (const std::string& code : match->listed_)
        match->redis_.Command({"EXPIRE", std::string(kList) + ":" + code, std::to_string(kLapseSeconds)},
                              [](const redisReply*) {});
    lws_sul_schedule(match->context_, 0, &match->refresh_.sul, OnRefresh, kRefreshSeconds * LWS_USEC_PER_SEC);
}
