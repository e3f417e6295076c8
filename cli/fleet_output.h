#pragma once

#include <string>
#include <vector>

#include "fleet/gateway_result.h"
#include "tftp/tftp_report.h"

// Where a fleet's reports and results go: text for a person, or JSON Lines for a program.
class IFleetOutput {
public:
    virtual ~IFleetOutput() = default;

    // A report of the engine for the gateway strHost; an empty strHost stands for the whole fleet
    // (the image's preparation).
    virtual void Report(const std::string& strHost, const CTftpReport& report, bool bFinal) = 0;

    // Once at the end: every gateway in the order the operator named them.
    virtual void Summary(const std::vector<CGatewayResult>& vecResults) = 0;

    // Whether a write has failed, as one to a pipe whose reader is gone does.
    virtual bool Failed() const = 0;
};
