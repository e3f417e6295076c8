#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The arguments of one command: the options it knows, each taking a value, and the rest in order.
struct CCommandArgs {
    std::vector<const char*> positionals;
    std::vector<std::pair<std::string_view, const char*>> options;

    const char* Option(std::string_view strName) const;
};

// Splits argv[1..] into options and positionals. An option that this command does not know, one
// without its value, or an empty positional makes the whole line a usage error (nullopt).
std::optional<CCommandArgs> SplitArgs(int argc, char** argv,
                                      std::initializer_list<std::string_view> knownOptions);

// A UDP port, 1 to 65535; the default when the option was not given.
std::optional<std::uint16_t> ParsePort(const char* pszText, std::uint16_t uDefault);
