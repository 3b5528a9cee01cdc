#include "server/quick_match.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "protocol/room_code.h"

namespace {

// The list of codes in the order they came, and beside each code a key that
// says how it stands: 'waiting' while it is on the list, 'taken' once a
// player was sent to its room. A code on the list whose key is not 'waiting'
// is skipped.
constexpr const char* kList = "rolvo:quick";
constexpr int kLapseSeconds = 30;     // a waiting code's key, unless its server renews it
constexpr int kPromiseSeconds = 5;    // for the player sent to a room to join it
constexpr int kRenewSeconds = 1;
constexpr size_t kCodesPerRenewal = 256;  // so that no one script holds Redis up for long

// KEYS[1] the list; ARGV[1] the code that would wait, ARGV[2] its lapse,
// ARGV[3] the promise. Answers the code of the room to join, or nil when the
// code now waits.
constexpr const char* kPairScript = R"(
while true do
  local code = redis.call('LPOP', KEYS[1])
  if not code then break end
  local key = KEYS[1] .. ':' .. code
  if redis.call('GET', key) == 'waiting' then
    redis.call('SET', key, 'taken', 'EX', ARGV[3])
    return code
  end
end
redis.call('RPUSH', KEYS[1], ARGV[1])
redis.call('SET', KEYS[1] .. ':' .. ARGV[1], 'waiting', 'EX', ARGV[2])
return false
)";

// KEYS[1] the list; ARGV[1] the lapse, the others codes that still wait. A
// code whose key went (its promise lapsed, or Redis lost it) goes back to the
// head of the list; a taken one is left to its promise.
constexpr const char* kRenewScript = R"(
for i = 2, #ARGV do
  local key = KEYS[1] .. ':' .. ARGV[i]
  local state = redis.call('GET', key)
  if state == 'waiting' then
    redis.call('EXPIRE', key, ARGV[1])
  elseif not state then
    redis.call('LPUSH', KEYS[1], ARGV[i])
    redis.call('SET', key, 'waiting', 'EX', ARGV[1])
  end
end
)";

constexpr const char* kWithdrawScript = R"(
redis.call('DEL', KEYS[1] .. ':' .. ARGV[1])
redis.call('LREM', KEYS[1], 0, ARGV[1])
)";

}  // namespace

QuickMatch::QuickMatch(lws_context* context, RedisClient& redis, Answer answer)
    : context_(context), redis_(redis), answer_(std::move(answer)) {
    renewal_.match = this;
}

QuickMatch::~QuickMatch() { Stop(); }

void QuickMatch::Stop() { lws_sul_cancel(&renewal_.sul); }

void QuickMatch::Pair(ConnectionId connection, const RoomCode& code) {
    const std::string text(CodeText(code));
    pairing_.insert(text);
    redis_.Command({"EVAL", kPairScript, "1", kList, text, std::to_string(kLapseSeconds),
                    std::to_string(kPromiseSeconds)},
                   [this, connection, code, text](const redisReply* reply) {
                       // Withdrawn meanwhile: the room ended, and its code is not to be renewed.
                       const bool asking = pairing_.erase(text) > 0;
                       RoomCode partner = kNoRoomCode;
                       if (reply && reply->type == REDIS_REPLY_STRING && reply->len == partner.size())
                           std::copy(reply->str, reply->str + reply->len, partner.begin());
                       if (reply && reply->type == REDIS_REPLY_NIL) {
                           if (asking) Listed(text);
                           return answer_(connection, PAIR_WAIT, code);
                       }
                       if (IsRoomCode(partner)) return answer_(connection, PAIR_MATCHED, partner);
                       if (reply && reply->type == REDIS_REPLY_ERROR)
                           std::printf("rolvo-server: Redis refused the quick match: %s\n", reply->str);
                       answer_(connection, PAIR_UNAVAILABLE, kNoRoomCode);
                   });
}

void QuickMatch::Withdraw(const RoomCode& code) {
    const std::string text(CodeText(code));
    if (pairing_.erase(text) + listed_.erase(text) == 0) return;
    redis_.Command({"EVAL", kWithdrawScript, "1", kList, text}, [](const redisReply*) {});
}

void QuickMatch::Listed(const std::string& code) {
    if (listed_.empty()) ScheduleRenewal();
    listed_.insert(code);
}

void QuickMatch::Renew() {
    for (auto code = listed_.begin(); code != listed_.end();) {
        std::vector<std::string> command = {"EVAL", kRenewScript, "1", kList, std::to_string(kLapseSeconds)};
        for (size_t count = 0; count < kCodesPerRenewal && code != listed_.end(); ++count, ++code)
            command.push_back(*code);
        redis_.Command(command, [](const redisReply*) {});
    }
}

void QuickMatch::ScheduleRenewal() {
    lws_sul_schedule(context_, 0, &renewal_.sul, OnRenewal, kRenewSeconds * LWS_USEC_PER_SEC);
}

void QuickMatch::OnRenewal(lws_sorted_usec_list_t* sul) {
    QuickMatch* match = reinterpret_cast<Timer*>(sul)->match;
    if (match->listed_.empty()) return;
    match->Renew();
    match->ScheduleRenewal();
}
