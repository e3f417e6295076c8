#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/fleet_runner.h"
#include "image/upgrade_file_type.h"
#include "tftp/tftp_options.h"
#include "tftp/tftp_tolerance.h"

// What the upgrade command takes beyond one gateway.
struct CFleetOptions {
    // HOST... FILE: one list, since the parser could not otherwise tell the last operand from
    // another host wherever options stand among them.
    std::vector<std::string> vecOperands;
    std::string strHostsFile;
    std::size_t uParallel = FLEET_DEFAULT_PARALLEL;
    unsigned nRetries = 0;
    bool bJson = false;
};

// The upgrade command's operands HOST... FILE, --hosts, --parallel, --retries and --json.
void AddFleetOptions(CLI::App& command, CFleetOptions& options);

// Every gateway named, on the command line first, then in the hosts file; each text once. A
// hosts file that cannot be read, or no gateway at all, is a usage error: CLI::ValidationError,
// thrown from the command's callback so that the parser reports it like any other.
std::vector<std::string> FleetHosts(const CFleetOptions& options);

// The operator's file: the last operand.
const std::string& FleetFile(const CFleetOptions& options);

// The upgrade of several gateways, or of one with --json: the image prepared once, then sent to
// every gateway, asking each server for tftpOptions, by a CFleetRunner on a real-time loop; reports
// and results on standard output, the progress line on standard error when it is a terminal. Ctrl-C
// ends the transfers under way and still prints the summary. The process's exit status.
int UpgradeFleet(const std::vector<std::string>& vecHosts, const CFleetOptions& options,
                 std::uint16_t uServerPort, const CTftpOptions& tftpOptions,
                 const CTftpTolerance& tolerance, UpgradeFileType eType,
                 const std::string& strFile);
