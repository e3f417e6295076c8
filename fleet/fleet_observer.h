#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/gateway_result.h"
#include "tftp/tftp_report.h"

// Where a fleet stands, for a line that shows it while it runs.
struct CFleetProgress {
    std::size_t uComplete = 0;
    std::size_t uFailed = 0;
    std::size_t uRunning = 0;
    std::size_t uToGo = 0;  // neither ended nor under way
    std::uint64_t uBytesSent = 0;
};

// What a fleet tells its front end, always on the loop's thread. A front end may cancel the fleet
// from inside any of these calls.
class IFleetObserver {
public:
    // A report of the engine for the gateway strHost, progress ticks included; an empty strHost
    // stands for the whole fleet (the image's preparation). bFinal: the gateway's attempt ended,
    // which a failure for want of a descriptor does not (it is tried again at once).
    virtual void OnFleetReport(const std::string& strHost, const CTftpReport& report,
                               bool bFinal) = 0;

    // A gateway has ended, for good: once for each, never for a name repeated under another.
    virtual void OnGatewayResult(const CGatewayResult& result) = 0;

    // While the fleet runs, as often as its plan asks.
    virtual void OnFleetProgress(const CFleetProgress& progress) = 0;

    // Every gateway has its result: here in the order the operator named them. Nothing is called
    // after this.
    virtual void OnFleetDone(const std::vector<CGatewayResult>& vecResults) = 0;

protected:
    ~IFleetObserver() = default;
};
