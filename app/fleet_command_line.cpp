/*
 * Sorts the fleet window's arguments into a kind, a hosts file, a file to send and a list of
 * problems, without stopping at what it cannot use. ParseFleetCommandLine walks the arguments
 * once; OptionValue takes an option's value and may move the walk's index past it, and TakeKind
 * turns the kind's word into a type. All of them write into the one CFleetCommandLine that is
 * returned.
 */
#include "app/fleet_command_line.h"

#include <string_view>

#include "image/upgrade_kinds.h"

namespace {

// The value of an option given as "--name VALUE" or "--name=VALUE"; nothing when strArg is not
// that option. A missing value is told.
std::optional<std::string> OptionValue(const std::vector<std::string>& vecArgs, std::size_t& i,
                                       std::string_view strName, CFleetCommandLine& command) {
    const std::string& strArg = vecArgs[i];
    if (strArg == strName) {
        if (i + 1 == vecArgs.size()) {
            // The empty text returned below still marks the option as recognised, so the caller
            // does not go on to call it unknown.
            command.vecProblems.push_back(std::string(strName) + " needs a value.");
            return std::string();
        }
        // The next argument is the value even if it starts with a dash; ++i keeps the loop from
        // reading it again.
        return vecArgs[++i];
    }
    if (strArg.starts_with(strName) && strArg.size() > strName.size() &&
        strArg[strName.size()] == '=') {
        return strArg.substr(strName.size() + 1);
    }
    return std::nullopt;
}

void TakeKind(const std::string& strWord, CFleetCommandLine& command) {
    const CUpgradeKind* pKind = FindUpgradeKindByWord(strWord);
    if (pKind == nullptr) {
        command.vecProblems.push_back("--type " + strWord +
                                      ": the kinds are firmware, voice-coders and h323-stack.");
        return;
    }
    command.eKind = pKind->eType;
}

}  // namespace

CFleetCommandLine ParseFleetCommandLine(const std::vector<std::string>& vecArgs) {
    CFleetCommandLine command;
    bool bOperandsOnly = false;
    for (std::size_t i = 0; i < vecArgs.size(); ++i) {
        const std::string& strArg = vecArgs[i];
        if (!bOperandsOnly && strArg == "--") {
            bOperandsOnly = true;
        } else if (const auto kind =
                       bOperandsOnly ? std::nullopt : OptionValue(vecArgs, i, "--type", command)) {
            if (!kind->empty()) {
                TakeKind(*kind, command);
            }
        } else if (const auto hosts =
                       bOperandsOnly ? std::nullopt : OptionValue(vecArgs, i, "--hosts", command)) {
            command.strHostsFile = *hosts;
        } else if (!bOperandsOnly && strArg.size() > 1 && strArg.front() == '-') {
            // A lone - is one character long and does not come here: it is taken as the file.
            command.vecProblems.push_back("Unknown option " + strArg + ": the window takes " +
                                          "[--type KIND] [--hosts FILE] [FIRMWARE].");
        } else if (command.strFile.empty()) {
            command.strFile = strArg;
        } else {
            command.vecProblems.push_back("One file at a time: " + strArg + " is left out.");
        }
    }
    return command;
}
