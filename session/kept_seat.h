// The seat a tab was given in a room, kept in the tab (platform/tab_store.h)
// so that the page reloaded within the server's wait takes the same seat
// back (REJOIN), not a new room. Its token is a secret: it goes to the store
// and the server, never to a log. What the store gives back is outside
// input: a text that is not a seat, or a seat of another room, is none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/messages.h"

// The longest text of a kept seat: "CODE SEAT SEED TOKEN", a 16-digit hex token.
constexpr size_t kKeptSeatBytes = 40;

std::string KeptSeatText(const RejoinMessage& seat);
// The seat of room `code` in `text`; none for anything else.
std::optional<RejoinMessage> KeptSeatOf(std::string_view text, const RoomCode& code);

// The tab's kept seat, replaced, read (of room `code`) and forgotten.
void KeepSeat(const RejoinMessage& seat);
std::optional<RejoinMessage> LoadKeptSeat(const RoomCode& code);
void ForgetKeptSeat();
