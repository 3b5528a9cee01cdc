// What a page after an online game says of a rematch (OnlineMatch::ChooseRematch).
#pragma once

#include "online/status.h"

constexpr char kWaitingForRematch[] = "Waiting for the other player to choose Rematch";
constexpr char kOtherWantsRematch[] = "The other player wants a rematch";

// Null when neither side has chosen one.
inline const char* RematchNotice(const OnlineStatus& online) {
    if (online.rematchChosen) return kWaitingForRematch;
    if (online.otherWantsRematch) return kOtherWantsRematch;
    return nullptr;
}
