#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/fleet_command_line.h"

// Where the fleet window keeps its settings and its history, and what it was opened with.
struct CFleetWindowStart {
    CFleetCommandLine command;
    std::uint16_t uServerPort = 69;
    std::string strSettingsFolder;  // empty, with strFolderProblem, when it cannot be told
    std::string strStateFolder;
    std::string strFolderProblem;
};

// The program's start: vecArgs without the program's name, the gateways' port from the
// environment, and the user's folders of the platform.
CFleetWindowStart FleetWindowStart(const std::vector<std::string>& vecArgs);
