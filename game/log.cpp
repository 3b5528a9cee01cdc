#include "game/log.h"

#include <cstdarg>
#include <cstdio>

void Log(const Game& g, const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (g.logSink) {
        // The longest line the rules print is some fifty characters.
        char line[256];
        vsnprintf(line, sizeof line, format, args);
        g.logSink->Line(line);
    } else {
        vprintf(format, args);
    }
    va_end(args);
}
