#include "session/current_mode.h"
#include "session/mode_switches.h"
#include "session/online_seat.h"

void StartOnline(OnlineSettings settings, std::array<bool, 2> computerSeats, std::string replayPath) {
    SwitchMode([&] { return std::make_unique<OnlineSeat>(std::move(settings), computerSeats, std::move(replayPath)); });
}
