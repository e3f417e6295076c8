#include "fleet/fleet_runner.h"

#include <utility>

#include "platform/ipv4_address.h"
#include "tftp/tftp_session.h"

// One session and the gateway it serves now; the session's reports go to the runner.
class CFleetRunner::CSlot final : public ITftpOwner {
public:
    CSlot(CFleetRunner& runner, IEventLoop& loop, const CFleetPlan& plan)
        : m_runner(runner), m_session(loop) {
        m_session.SetOptions(plan.options);
        m_session.SetTolerance(plan.tolerance);
    }

    CTftpSession& Session() { return m_session; }

    std::size_t uGateway = 0;
    bool bBusy = false;

private:
    void OnTftpStatus(const CTftpReport& report) override { m_runner.OnSlotReport(*this, report); }

    CFleetRunner& m_runner;
    CTftpSession m_session;
};

class CFleetRunner::CBusy {
public:
    explicit CBusy(CFleetRunner& runner) : m_runner(runner) { ++m_runner.m_nBusy; }
    ~CBusy() { --m_runner.m_nBusy; }
    CBusy(const CBusy&) = delete;
    CBusy& operator=(const CBusy&) = delete;

private:
    CFleetRunner& m_runner;
};

CFleetRunner::CFleetRunner(IEventLoop& loop, IFleetObserver& observer, CFleetPlan plan)
    : m_loop(loop),
      m_observer(observer),
      m_plan(std::move(plan)),
      m_uWake(m_loop.AddWake([this] { Turn(); }, m_wakeError)),
      m_uParallelNow(m_plan.uParallel) {}

CFleetRunner::~CFleetRunner() {
    StopProgress();
    m_loop.RemoveWake(m_uWake);
}

void CFleetRunner::Start(const std::vector<std::string>& vecHosts) {
    for (const std::string& strHost : vecHosts) {
        m_vecGateways.emplace_back().result.strHost = strHost;
    }
    m_uUnfinished = m_vecGateways.size();
    // Without a wake the runner would never hear that a transfer ended.
    if (m_uWake == NO_WAKE) {
        End(CTftpReport(TftpReportCode::WaitFailed, {}, m_wakeError.message()));
        return;
    }
    {
        const CBusy busy(*this);
        for (std::size_t i = 0; i < m_vecGateways.size(); ++i) {
            Locate(i);
        }
    }
    StartProgress();
    Turn();
}

void CFleetRunner::Cancel(const CTftpReport& reason) {
    if (m_bFinished || m_bCancelled) {
        return;
    }
    m_bCancelled = true;
    m_cancelReason = reason;
    if (m_nBusy > 0) {
        AskTurn();
        return;
    }
    End(reason);
}

void CFleetRunner::Locate(std::size_t uGateway) {
    const std::string& strHost = m_vecGateways[uGateway].result.strHost;
    std::uint32_t uAddress = 0;
    if (ParseHostAddress(strHost, &uAddress)) {
        Accept(uGateway, uAddress);
        return;
    }
    // Refused without a name server, so at once and never on another thread.
    if (LooksNumeric(strHost)) {
        Unresolved(uGateway, LookUpHost(strHost).failure);
        return;
    }
    if (m_pResolver == nullptr) {
        IHostLookupOwner& owner = *this;
        m_pResolver = std::make_unique<CHostResolver>(m_loop, owner);
    }
    m_pResolver->Resolve(uGateway, strHost);
}

void CFleetRunner::OnHostLookup(std::size_t uTag, const CHostLookup& lookup) {
    const CBusy busy(*this);
    CGateway& gateway = m_vecGateways[uTag];
    if (gateway.eState != GatewayState::Resolving) {
        return;
    }
    AskTurn();
    if (!lookup.bFound) {
        Unresolved(uTag, lookup.failure);
        return;
    }
    Accept(uTag, lookup.uAddress);
}

void CFleetRunner::Unresolved(std::size_t uGateway, const CTftpReport& failure) {
    CGateway& gateway = m_vecGateways[uGateway];
    Say(gateway.result.strHost, failure, true);
    gateway.result.NoteFailure(failure);
    Finish(uGateway, false);
}

void CFleetRunner::Accept(std::size_t uGateway, std::uint32_t uAddress) {
    CGateway& gateway = m_vecGateways[uGateway];
    for (const CGateway& other : m_vecGateways) {
        const bool bLocated =
            other.eState != GatewayState::Resolving && other.eState != GatewayState::Repeated;
        if (&other != &gateway && bLocated && other.uAddress == uAddress) {
            gateway.eState = GatewayState::Repeated;
            --m_uUnfinished;
            Say(gateway.result.strHost,
                CTftpReport(TftpReportCode::SameGateway, other.result.strHost), false);
            return;
        }
    }
    gateway.uAddress = uAddress;
    gateway.eState = GatewayState::Waiting;
    m_dqWaiting.push_back(uGateway);
}

void CFleetRunner::Turn() {
    if (m_bFinished) {
        return;
    }
    if (!m_bCancelled) {
        const CBusy busy(*this);
        StartWaiting();
    }
    if (m_bCancelled) {
        End(m_cancelReason);
    } else if (AllDone()) {
        // Every gateway has its result: the reason is given to none.
        End(CTftpReport(TftpReportCode::StoppedWithoutResult));
    }
}

void CFleetRunner::AskTurn() {
    m_loop.Wake(m_uWake);
}

// A start that fails at once frees its slot again inside StartAttempt, and the next gateway
// takes it in the same pass.
void CFleetRunner::StartWaiting() {
    while (!m_dqWaiting.empty() && m_uRunning < m_uParallelNow) {
        CSlot* pFree = nullptr;
        for (const auto& pSlot : m_vecSlots) {
            if (!pSlot->bBusy) {
                pFree = pSlot.get();
                break;
            }
        }
        if (pFree == nullptr && m_vecSlots.size() < m_plan.uParallel) {
            m_vecSlots.push_back(std::make_unique<CSlot>(*this, m_loop, m_plan));
            pFree = m_vecSlots.back().get();
        }
        if (pFree == nullptr) {
            return;
        }
        const std::size_t uGateway = m_dqWaiting.front();
        m_dqWaiting.pop_front();
        StartAttempt(*pFree, uGateway);
    }
}

void CFleetRunner::StartAttempt(CSlot& slot, std::size_t uGateway) {
    CGateway& gateway = m_vecGateways[uGateway];
    gateway.eState = GatewayState::Running;
    ++gateway.result.nAttempts;
    gateway.uStartMs = m_loop.NowMs();
    slot.uGateway = uGateway;
    slot.bBusy = true;
    ++m_uRunning;
    slot.Session().StartSend({gateway.uAddress, m_plan.uServerPort}, m_plan.image,
                             m_plan.strRemoteName.c_str(), &slot);
}

void CFleetRunner::OnSlotReport(CSlot& slot, const CTftpReport& report) {
    const CBusy busy(*this);
    const bool bFinal = report.Kind() == TftpReportKind::Final;
    const bool bSucceeded = report.Outcome() == TftpOutcome::Succeeded;
    const std::size_t uGateway = slot.uGateway;
    CGateway& gateway = m_vecGateways[uGateway];
    const bool bWaitsForDescriptor = bFinal && WaitsForDescriptor(slot, bSucceeded);
    Say(gateway.result.strHost, report, bFinal && !bWaitsForDescriptor);
    if (!bFinal) {
        return;
    }
    slot.bBusy = false;
    --m_uRunning;
    AskTurn();
    if (bWaitsForDescriptor) {
        --gateway.result.nAttempts;
        gateway.eState = GatewayState::Waiting;
        m_dqWaiting.push_front(uGateway);
        return;
    }
    gateway.result.uBytes = slot.Session().BytesTransferred();
    gateway.result.uMs += m_loop.NowMs() - gateway.uStartMs;
    m_uBytesSent += gateway.result.uBytes;
    if (bSucceeded) {
        Finish(uGateway, true);
        return;
    }
    gateway.result.NoteFailure(report);
    // Every byte of an unconfirmed upload went out: sending the image again could flash the
    // gateway twice.
    if (gateway.result.nAttempts <= m_plan.nRetries && !m_bCancelled &&
        !gateway.result.IsUnconfirmed()) {
        gateway.eState = GatewayState::Waiting;
        m_dqWaiting.push_back(uGateway);
        return;
    }
    Finish(uGateway, false);
}

// Out of descriptors, the transfers still under way hold them all: no more run at once from now
// on, and the gateway keeps its place and its attempts until one of them ends. With none under
// way nothing would end, so that failure counts like any other.
bool CFleetRunner::WaitsForDescriptor(CSlot& slot, bool bSucceeded) {
    if (bSucceeded || !slot.Session().LackedDescriptor() || m_uRunning <= 1 || m_bCancelled) {
        return false;
    }
    m_uParallelNow = m_uRunning - 1;
    return true;
}

void CFleetRunner::Say(const std::string& strHost, const CTftpReport& report, bool bFinal) {
    const CBusy busy(*this);
    m_observer.OnFleetReport(strHost, report, bFinal);
}

void CFleetRunner::Finish(std::size_t uGateway, bool bComplete) {
    CGateway& gateway = m_vecGateways[uGateway];
    gateway.result.bComplete = bComplete;
    gateway.eState = GatewayState::Done;
    --m_uUnfinished;
    ++(bComplete ? m_uComplete : m_uFailed);
    const CBusy busy(*this);
    m_observer.OnGatewayResult(gateway.result);
}

void CFleetRunner::End(const CTftpReport& reason) {
    StopProgress();
    EndUnfinished(reason);
    m_bFinished = true;
    std::vector<CGatewayResult> vecResults;
    for (const CGateway& gateway : m_vecGateways) {
        if (gateway.eState != GatewayState::Repeated) {
            vecResults.push_back(gateway.result);
        }
    }
    m_observer.OnFleetDone(vecResults);
}

// The sessions go with their slots, and a session that goes ends its transfer without a report.
void CFleetRunner::EndUnfinished(const CTftpReport& reason) {
    for (const auto& pSlot : m_vecSlots) {
        if (pSlot->bBusy) {
            CGateway& gateway = m_vecGateways[pSlot->uGateway];
            gateway.result.uBytes = pSlot->Session().BytesTransferred();
            gateway.result.uMs += m_loop.NowMs() - gateway.uStartMs;
        }
    }
    m_vecSlots.clear();
    m_uRunning = 0;
    m_pResolver.reset();
    m_dqWaiting.clear();
    for (std::size_t i = 0; i < m_vecGateways.size(); ++i) {
        const GatewayState eState = m_vecGateways[i].eState;
        if (eState != GatewayState::Done && eState != GatewayState::Repeated) {
            m_vecGateways[i].result.NoteFailure(reason);
            Finish(i, false);
        }
    }
}

bool CFleetRunner::AllDone() const {
    return m_uUnfinished == 0;
}

void CFleetRunner::StartProgress() {
    if (m_plan.uProgressMs != 0) {
        m_uProgressTimer =
            m_loop.SetTimer(m_plan.uProgressMs, TimerKind::Periodic, [this] { TellProgress(); });
    }
}

void CFleetRunner::StopProgress() {
    m_loop.KillTimer(m_uProgressTimer);
    m_uProgressTimer = NO_TIMER;
}

void CFleetRunner::TellProgress() {
    CFleetProgress progress;
    progress.uComplete = m_uComplete;
    progress.uFailed = m_uFailed;
    progress.uRunning = m_uRunning;
    progress.uToGo = m_uUnfinished - m_uRunning;
    progress.uBytesSent = m_uBytesSent;
    for (const auto& pSlot : m_vecSlots) {
        if (pSlot->bBusy) {
            progress.uBytesSent += pSlot->Session().BytesTransferred();
        }
    }
    const CBusy busy(*this);
    m_observer.OnFleetProgress(progress);
}
