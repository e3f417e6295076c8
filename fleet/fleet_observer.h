#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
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

// Where one gateway of a fleet stands. The last four are ends, for good.
enum class FleetGatewayState : std::uint8_t {
    Resolving,      // its name is being looked up
    Waiting,        // for a free transfer, first or again
    Sending,        // an attempt is under way
    SameAsAnother,  // its address is that of a gateway named before it, which is upgraded instead
    Complete,
    Failed,
    Unconfirmed,  // every block went out, and the gateway never acknowledged the last one
    Interrupted,  // ended by the operator before it had a result of its own
};

// Whether a gateway in eState is done with, for good.
bool IsEndState(FleetGatewayState eState);

// The gateway index of a report of the whole fleet (the image's preparation).
inline constexpr std::size_t WHOLE_FLEET = std::numeric_limits<std::size_t>::max();

// What a fleet tells its front end, always on the loop's thread and never in the middle of the
// fleet's own bookkeeping. A gateway is its index in the list the run was started with. A front
// end may cancel the fleet, or one gateway, from inside any of these calls, and may destroy the
// fleet inside OnFleetDone.
class IFleetObserver {
public:
    // A report of the engine for the gateway uGateway, progress ticks included, or WHOLE_FLEET.
    // bFinal: the gateway's attempt ended, which a failure for want of a descriptor does not (it
    // is tried again at once).
    virtual void OnFleetReport(std::size_t uGateway, const CTftpReport& report, bool bFinal) = 0;

    // The gateway moved to eState. Every change is told, the end included, before its result.
    virtual void OnGatewayState(std::size_t uGateway, FleetGatewayState eState);

    // A gateway has ended, for good: once for each, never for a name repeated under another.
    virtual void OnGatewayResult(std::size_t uGateway, const CGatewayResult& result) = 0;

    // While the fleet runs, as often as its plan asks.
    virtual void OnFleetProgress(const CFleetProgress& progress) = 0;

    // Every gateway has its result: here in the order the operator named them. Nothing is called
    // after this.
    virtual void OnFleetDone(const std::vector<CGatewayResult>& vecResults) = 0;

protected:
    ~IFleetObserver() = default;
};
