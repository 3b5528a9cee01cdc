// The news a side of online play tells its player, a line at a time: the
// match's own, the server's, the other player's. Lines are formatted here and
// handed on whole, with no newline.
#pragma once

#include <functional>

class News {
public:
    // `tell` takes each line; null prints them to standard output.
    explicit News(std::function<void(const char*)> tell) : tell_(std::move(tell)) {}

    void operator()(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    std::function<void(const char*)> tell_;
};
