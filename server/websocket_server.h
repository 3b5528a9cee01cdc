// rolvo-server's transport: libwebsockets on one event loop, WebSocket
// connections for the lobby and the page's files over HTTP on the same port,
// so that the page and its connection share an origin.
#pragma once

#include "server/options.h"

// Serves until SIGTERM or SIGINT; returns the exit status.
int Serve(const ServerOptions& options);
