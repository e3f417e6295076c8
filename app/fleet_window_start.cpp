/*
 * Gathers what the fleet window is opened with: the parsed command line, the port and two user
 * folders.
 */
#include "app/fleet_window_start.h"

#include "app/server_port.h"
#include "platform/user_folders.h"

CFleetWindowStart FleetWindowStart(const std::vector<std::string>& vecArgs) {
    CFleetWindowStart start;
    start.command = ParseFleetCommandLine(vecArgs);
    start.uServerPort = ServerPortFromEnvironment();
    const CUserFolder settings = FindUserFolder(UserFolderKind::Settings);
    const CUserFolder state = FindUserFolder(UserFolderKind::State);
    start.strSettingsFolder = settings.strPath;
    start.strStateFolder = state.strPath;
    // Only one problem is kept: when both lookups fail, the settings folder's hides the state
    // folder's.
    start.strFolderProblem = !settings.strError.empty() ? settings.strError : state.strError;
    return start;
}
