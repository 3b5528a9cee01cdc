// Where a player's program finds the rooms on rolvo-server: the port the
// server listens on unless told otherwise, the WebSocket subprotocol both
// sides name in the upgrade, and the path a room's code follows
// (/play/CODE), by which a proxy sends every connection of a room to the
// same server.
#pragma once

constexpr int kDefaultPort = 8080;
constexpr char kSubprotocol[] = "rolvo";
constexpr char kPlayPath[] = "/play/";
