#pragma once

#include <nlohmann/json.hpp>

#include "fleet/gateway_result.h"

// How a gateway ended, as every record of it for a program gives it, the command line's JSON
// Lines and the history alike: {"host", "result" ("complete", "failed" or "unconfirmed"), "bytes",
// "seconds", "attempts"} and, when it did not complete, "code" and "reason": the stable name of
// why it failed (ReportCodeName) and its text.
nlohmann::ordered_json GatewayResultJson(const CGatewayResult& result);
