#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/fleet_runner.h"
#include "image/upgrade_file_type.h"

// How the operator's window sends: what it asks of the fleet and of each gateway's server. A
// block or window size of 0 and no transfer size ask for nothing, which is the plain lock-step
// transfer.
struct CFleetTransferSettings {
    std::size_t uParallel = FLEET_DEFAULT_PARALLEL;
    unsigned nRetries = 0;
    std::uint16_t uBlockSize = 0;
    bool bBlockSizeFitsRoute = false;
    std::uint16_t uWindowSize = 0;
    bool bTransferSize = false;

    bool operator==(const CFleetTransferSettings&) const = default;
};

// What the operator's window remembers from one run to the next. A size of 0 leaves the window's
// or the column's size to the toolkit.
struct CFleetSettings {
    std::vector<std::string> vecGateways;  // as the operator typed them, in order
    std::string strLastFolder;             // where the operator's file was last chosen from
    UpgradeFileType eKind = UpgradeFileType::Firmware;
    CFleetTransferSettings transfers;
    unsigned uWindowWidth = 0;
    unsigned uWindowHeight = 0;
    std::vector<unsigned> vecColumnWidths;

    bool operator==(const CFleetSettings&) const = default;
};
