#pragma once

#include <string>
#include <vector>

#include "fleet/gateway_result.h"

// The table at the end of a fleet's text output, a row a gateway in the order given, with a
// heading row; columns padded to their widest cell, the last failure report last and unpadded.
// With bEscape the hosts and the failure reports are shown escaped for a terminal.
std::string FormatSummaryTable(const std::vector<CGatewayResult>& vecResults, bool bEscape);
