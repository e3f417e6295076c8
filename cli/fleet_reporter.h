#pragma once

#include <cstddef>
#include <vector>

#include "cli/fleet_output.h"
#include "cli/progress_line.h"
#include "fleet/fleet_observer.h"
#include "fleet/fleet_runner.h"

// What the terminal shows of a fleet: its reports in the output, and where it stands on the
// progress line, which is erased before anything else is written. A write to the output that
// fails ends the fleet as an interruption does, rather than going on unseen or being killed by the
// closed pipe in the middle of every transfer.
class CFleetReporter final : public IFleetObserver {
public:
    // pProgress may be null.
    CFleetReporter(IFleetOutput& output, CProgressLine* pProgress);

    // The fleet whose gateways the reports name, and that a failed write ends; none before it is
    // made.
    void Follow(CFleetRunner* pRunner) { m_pRunner = pRunner; }

    // Every gateway in the order named, once the fleet is done.
    const std::vector<CGatewayResult>& Results() const { return m_vecResults; }

    void OnFleetReport(std::size_t uGateway, const CTftpReport& report, bool bFinal) override;
    void OnGatewayResult(std::size_t uGateway, const CGatewayResult& result) override;
    void OnFleetProgress(const CFleetProgress& progress) override;
    void OnFleetDone(const std::vector<CGatewayResult>& vecResults) override;

private:
    IFleetOutput& m_output;
    CProgressLine* m_pProgress;
    CFleetRunner* m_pRunner = nullptr;
    std::vector<CGatewayResult> m_vecResults;
};
