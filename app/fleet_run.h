#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/gateway_table.h"
#include "fleet/fleet_observer.h"
#include "fleet/fleet_runner.h"
#include "platform/event_loop.h"

// What a run of the window tells the window, always on the loop's thread.
class IFleetRunView {
public:
    // Cells of row uRow have changed.
    virtual void OnRowChanged(std::size_t uRow) = 0;
    // A report, behind the gateway it is for, for the log.
    virtual void OnRunLog(const std::string& strLine) = 0;
    // Row uRow has ended for good with result, once per row of the run that has a result.
    virtual void OnRowResult(std::size_t uRow, const CGatewayResult& result) = 0;
    // Every row of the run has ended; the run may be destroyed from here.
    virtual void OnRunDone() = 0;

protected:
    ~IFleetRunView() = default;
};

// Where a run stands, for the window's totals line.
struct CRunTotals {
    std::size_t uComplete = 0;
    std::size_t uFailed = 0;
    std::size_t uRunning = 0;
    std::size_t uToGo = 0;
    std::uint64_t uBytesSent = 0;
    std::uint64_t uElapsedMs = 0;
};

// One run of some rows of the window's table: the fleet over those rows' gateways, with every
// change the fleet tells written into the rows. The table keeps its rows while the run stands.
class CFleetRun final : private IFleetObserver {
public:
    // plan.uProgressMs is how often the rows under way are brought up to date.
    CFleetRun(IEventLoop& loop, CGatewayTable& table, std::vector<std::size_t> vecRows,
              CFleetPlan plan, std::uint64_t uImageSize, IFleetRunView& view);

    void Start();
    // Every gateway under way hears the cancel, and each row without a result ends interrupted.
    void CancelAll();
    // The same for the rows of the run among vecRows; the others run on.
    void CancelRows(const std::vector<std::size_t>& vecRows);

    bool IsFinished() const { return m_runner.IsFinished(); }
    CRunTotals Totals() const;

private:
    void OnFleetReport(std::size_t uGateway, const CTftpReport& report, bool bFinal) override;
    void OnGatewayState(std::size_t uGateway, FleetGatewayState eState) override;
    void OnGatewayResult(std::size_t uGateway, const CGatewayResult& result) override;
    void OnFleetProgress(const CFleetProgress& progress) override;
    void OnFleetDone(const std::vector<CGatewayResult>& vecResults) override;

    void Follow(std::size_t uGateway);

    IEventLoop& m_loop;
    CGatewayTable& m_table;
    std::vector<std::size_t> m_vecRows;  // of each gateway of the run
    std::vector<std::uint64_t> m_vecAttemptStartMs;
    std::uint64_t m_uImageSize;
    IFleetRunView& m_view;
    CFleetRunner m_runner;
    std::uint64_t m_uStartMs = 0;
    std::uint64_t m_uEndMs = 0;
};
