// The keys a settings file may give a player, by the name a person reads
// and types (Up, W, Numpad8) and their Windows virtual-key code.
#pragma once

#include <optional>
#include <string_view>

// Null for a code without a name here.
std::optional<std::string_view> KeyName(int code);
// In any case: "up", "Up" and "UP" are the same key.
std::optional<int> KeyCode(std::string_view name);
