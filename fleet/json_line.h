#pragma once

#include <string>

#include <nlohmann/json.hpp>

// One line of JSON Lines: the object on one line and its line end. Bytes that are not UTF-8 (a
// server's error text may hold any) become U+FFFD, so that a line is always one a reader takes.
inline std::string JsonLine(const nlohmann::ordered_json& object) {
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
