// Where a player's program finds the rooms on rolvo-server: the WebSocket
// subprotocol both sides name in the upgrade, and the path a room's code
// follows (/play/CODE), by which a proxy sends every connection of a room to
// the same server.
#pragma once

constexpr char kSubprotocol[] = "rolvo";
constexpr char kPlayPath[] = "/play/";
