#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "fleet/fleet_observer.h"
#include "fleet/gateway_result.h"
#include "fleet/host_resolver.h"
#include "platform/event_loop.h"
#include "platform/held_file.h"
#include "tftp/tftp_options.h"
#include "tftp/tftp_protocol.h"
#include "tftp/tftp_report.h"
#include "tftp/tftp_tolerance.h"

// Transfers at once unless the front end says otherwise: enough to keep a site's uplink busy, few
// enough for the descriptors and the gateways' TFTP servers of a small site.
inline constexpr std::size_t FLEET_DEFAULT_PARALLEL = 16;
// The most that a front end lets the operator ask for: transfers at once, which the process's
// limit of open descriptors may lower further, and further attempts of a gateway.
inline constexpr unsigned FLEET_MOST_PARALLEL = 1000;
inline constexpr unsigned FLEET_MOST_RETRIES = 100;

// What every gateway of a fleet receives, and how.
struct CFleetPlan {
    CHeldFile image;  // the prepared image as it was made, which every session reads
    std::string strRemoteName;
    std::uint16_t uServerPort = TFTP_SERVER_PORT;
    std::size_t uParallel = FLEET_DEFAULT_PARALLEL;  // transfers at once, at least 1
    unsigned nRetries = 0;                           // further attempts of a gateway that failed
    CTftpOptions options;                            // asked of every gateway's server
    std::uint32_t uProgressMs = 0;  // how often the observer hears where the fleet stands; 0: never
    CTftpTolerance tolerance = {};  // what every gateway's server may do beyond the protocol
};

// Upgrades many gateways from one loop: up to uParallel sessions at once, each the owner of one
// transfer at a time, handed the next gateway when its transfer ends. A gateway that fails goes
// to the back of the queue while it has attempts left, so that every other gateway has had its
// turn before it is tried again; one that failed for want of a descriptor keeps its place and its
// attempts, and waits for the end of a transfer under way. Every gateway ends with exactly one
// result. The loop and the observer are the caller's, and time is the loop's, so that the whole
// fleet runs on virtual time as well.
//
// What happens after a transfer ends (the next start, the end of the run) is done at the loop's
// next turn, through a wake of the loop: never inside a session's own report.
class CFleetRunner final : private IHostLookupOwner {
public:
    CFleetRunner(IEventLoop& loop, IFleetObserver& observer, CFleetPlan plan);
    ~CFleetRunner();
    CFleetRunner(const CFleetRunner&) = delete;
    CFleetRunner& operator=(const CFleetRunner&) = delete;

    // Upgrades every gateway of vecHosts (each text once); once per runner. A name is resolved
    // first; one that shares its address with a gateway named before it is the same gateway,
    // upgraded once, and has no result of its own. Reports may come from inside this call, and
    // so may the end, when no gateway needs the loop.
    void Start(const std::vector<std::string>& vecHosts);

    // Ends the run from the loop's thread: every transfer under way ends without another report,
    // and each gateway without a result fails for reason (TftpReportCode::FleetInterrupted for an
    // interruption). Called from inside a call to the observer, it ends the run when the loop next
    // turns, and reports that come meanwhile are still told. Only the first reason counts.
    void Cancel(const CTftpReport& reason);

    // Every gateway has its result; the observer has heard OnFleetDone.
    bool IsFinished() const { return m_bFinished; }

    // The transfers under way now.
    std::size_t RunningCount() const { return m_uRunning; }

private:
    class CSlot;
    enum class GatewayState : std::uint8_t { Resolving, Waiting, Running, Done, Repeated };
    struct CGateway {
        CGatewayResult result;
        GatewayState eState = GatewayState::Resolving;
        std::uint32_t uAddress = 0;  // host byte order
        std::uint64_t uStartMs = 0;  // of the attempt under way
    };
    // Counts the runner's own calls under way, so that an end asked for inside one waits for the
    // loop.
    class CBusy;

    void Locate(std::size_t uGateway);
    void Unresolved(std::size_t uGateway, const CTftpReport& failure);
    void OnHostLookup(std::size_t uTag, const CHostLookup& lookup) override;
    void Accept(std::size_t uGateway, std::uint32_t uAddress);
    void Turn();
    void AskTurn();
    void StartWaiting();
    void StartAttempt(CSlot& slot, std::size_t uGateway);
    void OnSlotReport(CSlot& slot, const CTftpReport& report);
    bool WaitsForDescriptor(CSlot& slot, bool bSucceeded);
    void Say(const std::string& strHost, const CTftpReport& report, bool bFinal);
    void Finish(std::size_t uGateway, bool bComplete);
    void End(const CTftpReport& reason);
    void EndUnfinished(const CTftpReport& reason);
    bool AllDone() const;
    void StartProgress();
    void StopProgress();
    void TellProgress();

    IEventLoop& m_loop;
    IFleetObserver& m_observer;
    CFleetPlan m_plan;
    std::error_code m_wakeError;
    WakeId m_uWake;
    std::unique_ptr<CHostResolver> m_pResolver;
    std::vector<CGateway> m_vecGateways;
    std::deque<std::size_t> m_dqWaiting;
    std::vector<std::unique_ptr<CSlot>> m_vecSlots;
    std::size_t m_uRunning = 0;
    std::size_t m_uParallelNow;  // uParallel, or fewer once descriptors ran out
    std::size_t m_uUnfinished = 0;
    std::uint64_t m_uBytesSent = 0;  // by the attempts that have ended
    std::size_t m_uComplete = 0;
    std::size_t m_uFailed = 0;
    int m_nBusy = 0;
    bool m_bCancelled = false;
    CTftpReport m_cancelReason;
    bool m_bFinished = false;
    TimerId m_uProgressTimer = NO_TIMER;
};
