// One visitor made of several lambdas, one for each kind of message that
// matters to the caller: std::visit(Overloaded{...}, message).
#pragma once

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;
