#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A UDP port number written in decimal digits only, 1 to 65535; nothing otherwise.
std::optional<std::uint16_t> ParsePortNumber(std::string_view strText);
