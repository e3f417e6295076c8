#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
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
// Each step (a session's report, a lookup's answer, a turn of the loop, a cancel) first does all
// of its bookkeeping and only then tells the observer what it queued meanwhile, so the observer
// always finds the fleet whole, whatever it does from inside a call. What happens after a
// transfer ends (the next start, the end of the run) is done at the loop's next turn, through a
// wake of the loop: never inside a session's own report.
class CFleetRunner final : private IHostLookupOwner {
public:
    CFleetRunner(IEventLoop& loop, IFleetObserver& observer, CFleetPlan plan);
    ~CFleetRunner();
    CFleetRunner(const CFleetRunner&) = delete;
    CFleetRunner& operator=(const CFleetRunner&) = delete;

    // Upgrades every gateway of vecHosts (each text once), gateway i being vecHosts[i]; once per
    // runner. A run over some gateways only is a runner over their texts. A name is resolved
    // first; one that shares its address with a gateway named before it is the same gateway,
    // upgraded once, and has no result of its own. Reports may come from inside this call, and
    // so may the end, when no gateway needs the loop.
    void Start(const std::vector<std::string>& vecHosts);

    // Ends the run at once: every transfer under way ends without another report (its server
    // hears the cancel ERROR), and each gateway without a result fails for reason
    // (TftpReportCode::FleetInterrupted for an interruption). From inside a call to the observer,
    // what was told before the cancel is still told, then the results and the end. Only the first
    // reason counts.
    void Cancel(const CTftpReport& reason);

    // Ends the one gateway as Cancel ends them all, and the run goes on without it; a gateway
    // that has ended already keeps its result.
    void CancelGateway(std::size_t uGateway, const CTftpReport& reason);

    // Every gateway has its result; the observer has heard OnFleetDone.
    bool IsFinished() const { return m_bFinished; }

    // The transfers under way now.
    std::size_t RunningCount() const { return m_uRunning; }

    // What a front end shows of gateway uGateway, which must be one of the run's.
    const std::string& HostOf(std::size_t uGateway) const;
    FleetGatewayState StateOf(std::size_t uGateway) const;
    // Its address in host byte order once its name is resolved, else nothing.
    std::optional<std::uint32_t> AddressOf(std::size_t uGateway) const;
    // Data bytes sent to it so far in the attempt under way, or in its last one.
    std::uint64_t BytesSentTo(std::size_t uGateway) const;
    // Attempts so far, the one under way included.
    unsigned AttemptsOf(std::size_t uGateway) const;

private:
    class CSlot;
    struct CGateway {
        CGatewayResult result;
        FleetGatewayState eState = FleetGatewayState::Resolving;
        std::optional<std::uint32_t> address;  // host byte order, once located
        std::uint64_t uStartMs = 0;            // of the attempt under way
        CSlot* pSlot = nullptr;                // of the attempt under way
    };
    // A call to the observer, waiting for the end of the step that gave rise to it.
    struct CReportNotice {
        std::size_t uGateway;
        CTftpReport report;
        bool bFinal;
    };
    struct CStateNotice {
        std::size_t uGateway;
        FleetGatewayState eState;
    };
    struct CResultNotice {
        std::size_t uGateway;
    };
    struct CDoneNotice {};
    using CNotice =
        std::variant<CReportNotice, CStateNotice, CResultNotice, CFleetProgress, CDoneNotice>;

    void Locate(std::size_t uGateway);
    void Unresolved(std::size_t uGateway, const CTftpReport& failure);
    void OnHostLookup(std::size_t uTag, const CHostLookup& lookup) override;
    void Accept(std::size_t uGateway, std::uint32_t uAddress);
    void MoveTo(std::size_t uGateway, FleetGatewayState eState);
    void Turn();
    void AskTurn();
    void StartWaiting();
    CSlot* FreeSlot();
    void StartAttempt(CSlot& slot, std::size_t uGateway);
    void OnSlotReport(CSlot& slot, const CTftpReport& report);
    void EndAttempt(CGateway& gateway, bool bCounts);
    void StopAttempt(CGateway& gateway);
    bool WaitsForDescriptor(const CSlot& slot, const CTftpReport& report);
    void WaitForDescriptor(std::size_t uGateway);
    void AfterAttempt(std::size_t uGateway, const CTftpReport& report);
    void Finish(std::size_t uGateway, bool bComplete);
    static FleetGatewayState EndStateOf(const CGatewayResult& result);
    void End(const CTftpReport& reason);
    void EndUnfinished(const CTftpReport& reason);
    bool AllDone() const;
    void StartProgress();
    void StopProgress();
    void TellProgress();
    void Deliver();
    void Tell(CNotice& notice);
    std::vector<CGatewayResult> Results() const;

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
    bool m_bFinished = false;
    TimerId m_uProgressTimer = NO_TIMER;
    std::vector<CNotice> m_vecNotices;
    bool m_bDelivering = false;
};
