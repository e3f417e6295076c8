#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "cli/fleet_output.h"
#include "cli/gateway_result.h"
#include "cli/host_resolver.h"
#include "cli/progress_line.h"
#include "platform/poll_event_loop.h"
#include "tftp/tftp_options.h"

// Why a gateway that an interruption left without a result failed.
inline constexpr const char* INTERRUPTED_REASON = "interrupted";

// What every gateway of a fleet receives, and how.
struct CFleetPlan {
    std::string strImagePath;  // the prepared image, read from disk by every session
    std::string strRemoteName;
    std::uint16_t uServerPort = 69;
    std::size_t uParallel = 16;  // transfers at once, at least 1
    unsigned nRetries = 0;       // further attempts of a gateway that failed
    CTftpOptions options;        // asked of every gateway's server
};

// Upgrades many gateways from one loop: up to uParallel sessions at once, each the owner of one
// transfer at a time, handed the next gateway when its transfer ends. A gateway that fails goes
// to the back of the queue while it has attempts left, so that every other gateway has had its
// turn before it is tried again; one that failed for want of a descriptor keeps its place and its
// attempts, and waits for the end of a transfer under way. Every gateway ends with exactly one
// result. The loop, the output and the progress line are the caller's, and time is the loop's, so
// that the whole fleet runs on virtual time as well.
class CFleetRunner final : private IHostLookupOwner {
public:
    // pProgress may be null.
    CFleetRunner(CPollEventLoop& loop, IFleetOutput& output, CFleetPlan plan,
                 CProgressLine* pProgress);
    ~CFleetRunner();
    CFleetRunner(const CFleetRunner&) = delete;
    CFleetRunner& operator=(const CFleetRunner&) = delete;

    // Runs until every gateway of vecHosts (each text once) has its result, and returns them in
    // that order. A name is resolved first; one that shares its address with a gateway named
    // before it is the same gateway, upgraded once, and has no result of its own.
    std::vector<CGatewayResult> Run(const std::vector<std::string>& vecHosts);

    // Ends the run from the loop's thread: every transfer under way ends without another report,
    // and each gateway without a result fails as "interrupted". A write to the output that fails
    // ends the run the same way.
    void Interrupt();

    // The transfers under way now.
    std::size_t RunningCount() const { return m_uRunning; }

private:
    class CSlot;
    enum class GatewayState : std::uint8_t { Resolving, Waiting, Running, Done, Repeated };
    struct CGateway {
        CGatewayResult result;
        GatewayState eState = GatewayState::Resolving;
        std::string strAddress;  // what the session is given: the host's own text or its address
        in_addr address{};
        std::uint64_t uStartMs = 0;  // of the attempt under way
    };

    void Locate(std::size_t uGateway);
    void Unresolved(std::size_t uGateway, const std::string& strFailure);
    void OnHostLookup(std::size_t uTag, const CHostLookup& lookup) override;
    void Accept(std::size_t uGateway, const in_addr& address, const std::string& strAddress);
    void StartWaiting();
    void StartAttempt(CSlot& slot, std::size_t uGateway);
    void OnSlotReport(CSlot& slot, const char* pszText, bool bFinal, bool bSucceeded);
    bool WaitsForDescriptor(CSlot& slot, bool bSucceeded);
    void Say(const std::string& strHost, const std::string& strText, bool bFinal);
    void Finish(std::size_t uGateway, bool bComplete);
    void EndUnfinished(const std::string& strReason);
    bool AllDone() const;
    void StartProgress();
    void StopProgress();
    static void ProgressTimerProc(TimerId uTimerId, std::uintptr_t dwUser);
    void DrawProgress();

    CPollEventLoop& m_loop;
    IFleetOutput& m_output;
    CFleetPlan m_plan;
    CProgressLine* m_pProgress;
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
    bool m_bChanged = false;
    bool m_bInterrupted = false;
    TimerId m_uProgressTimer = NO_TIMER;
};
