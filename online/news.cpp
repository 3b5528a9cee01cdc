/*
 * Formats a line into a fixed buffer and hands it on; text past 255 characters is cut.
 */
#include "online/news.h"

#include <cstdarg>
#include <cstdio>

void News::operator()(const char* format, ...) const {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (tell_)
        tell_(line);
    else
        std::printf("%s\n", line);
}
