#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fleet/fleet_observer.h"
#include "fleet/gateway_result.h"
#include "image/cancel_check.h"
#include "image/upgrade_file_type.h"
#include "tftp/upgrade_preparation.h"

// The image that every gateway of a fleet receives, made once before any is started: the
// operator's file checked, the preparation reported to observer under the whole fleet's empty
// host, and the image written for transfers of blocks up to uLargestBlockSize. fnCancelled is asked
// between blocks. When no image comes of it, the observer has had the final report that says why,
// which is also the prepared upgrade's failure.
CPreparedUpgrade PrepareFleetImage(const std::string& strFile, UpgradeFileType eType,
                                   std::size_t uLargestBlockSize, IFleetObserver& observer,
                                   const CancelCheck& fnCancelled);

// The results of a fleet whose image could not be made: nothing was sent to any gateway, and
// each one failed for the reason the whole fleet did.
std::vector<CGatewayResult> UnpreparedFleet(const std::vector<std::string>& vecHosts,
                                            const CPreparedUpgrade& prepared);
