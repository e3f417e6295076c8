/*
 * Sorts a command's arguments into positionals and option/value pairs, which Option and ParsePort
 * then read. The views and pointers kept point into argv, so argv must outlive the result.
 */
#include "cli/cli_args.h"

#include "platform/port_number.h"

#include <algorithm>

// An option given twice stays in the list twice, and the first one wins here.
const char* CCommandArgs::Option(std::string_view strName) const {
    for (const auto& [strOption, pszValue] : options) {
        if (strOption == strName) {
            return pszValue;
        }
    }
    return nullptr;
}

std::optional<CCommandArgs> SplitArgs(int argc, char** argv,
                                      std::initializer_list<std::string_view> knownOptions) {
    CCommandArgs args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view strArg = argv[i];
        // An empty host, file or name is always a slip (an unset shell variable, say).
        if (strArg.empty()) {
            return std::nullopt;
        }
        if (!strArg.starts_with("--")) {
            args.positionals.push_back(argv[i]);
            continue;
        }
        const bool bKnown =
            std::find(knownOptions.begin(), knownOptions.end(), strArg) != knownOptions.end();
        if (!bKnown || i + 1 == argc) {
            return std::nullopt;
        }
        // The value is taken as it stands, even when it begins with "--"; the increment keeps the
        // loop from reading it again as an argument.
        args.options.emplace_back(strArg, argv[++i]);
    }
    return args;
}

std::optional<std::uint16_t> ParsePort(const char* pszText, std::uint16_t uDefault) {
    if (pszText == nullptr) {
        return uDefault;
    }
    return ParsePortNumber(pszText);
}
