#pragma once

#include <optional>
#include <string>
#include <vector>

#include "image/upgrade_file_type.h"

// What the fleet window is opened with: `voipupgrade-fleet [--type KIND] [--hosts FILE]
// [FIRMWARE]`, as a file manager or a script starts it. A window opened from a file manager has no
// terminal to complain to, so what cannot be used is told in the window's log and the rest is
// taken.
struct CFleetCommandLine {
    std::optional<UpgradeFileType> eKind;
    std::string strHostsFile;
    std::string strFile;
    std::vector<std::string> vecProblems;  // a log line each
};

// vecArgs without the program's name.
CFleetCommandLine ParseFleetCommandLine(const std::vector<std::string>& vecArgs);
