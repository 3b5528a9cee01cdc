#include "online/room_request.h"

#include <random>

#include "protocol/room_code.h"

namespace {

int FirstAsk(const RoomCode& join, bool quick) {
    if (quick) return ASK_QUICK;
    return join == kNoRoomCode ? ASK_HOST : ASK_JOIN;
}

}  // namespace

RoomCode DrawRoomCode() {
    std::random_device entropy;
    return MakeRoomCode(entropy());
}

RoomRequest::RoomRequest(RoomCode join, bool quick, std::function<RoomCode()> draw,
                         std::optional<RejoinMessage> kept)
    : draw_(draw ? std::move(draw) : DrawRoomCode),
      quick_(quick),
      ask_(FirstAsk(join, quick)),
      code_(ask_ == ASK_JOIN ? join : draw_()),
      kept_(ask_ == ASK_JOIN && kept && kept->code == join ? kept : std::nullopt) {}

Message RoomRequest::Hello() const {
    if (kept_) return *kept_;
    switch (ask_) {
        case ASK_HOST:
            return HostMessage{code_};
        case ASK_QUICK:
            return QuickMessage{code_};
        default:
            return JoinMessage{code_};
    }
}

bool RoomRequest::Matched(const RoomCode& partner) {
    if (ask_ != ASK_QUICK) return false;
    ask_ = ASK_JOIN;
    code_ = partner;
    return true;
}

bool RoomRequest::Refused(int reason) {
    if (kept_) {
        kept_.reset();
        return reason == ERR_UNKNOWN_ROOM;
    }
    if (reason == ERR_CODE_TAKEN && ask_ != ASK_JOIN) {
        code_ = draw_();
        return true;
    }
    // The player who waited left in between, or was given to another whose
    // match with it lapsed: someone else may be waiting.
    const bool partnerTaken = reason == ERR_UNKNOWN_ROOM || reason == ERR_ROOM_FULL;
    if (partnerTaken && ask_ == ASK_JOIN && quick_) {
        AskAgain();
        return true;
    }
    return false;
}

void RoomRequest::AskAgain() {
    ask_ = ASK_QUICK;
    code_ = draw_();
}
