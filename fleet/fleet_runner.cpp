/*
 * Uploads one image to many gateways from a single event loop. Start gives each host an address or
 * passes its name to the resolver; a located gateway joins m_dqWaiting, StartWaiting gives it a
 * slot, and OnSlotReport ends the attempt and either queues the gateway again or finishes it.
 * Observer calls are queued as notices on the way and told by Deliver once the step's bookkeeping
 * is done. m_uRunning and m_uUnfinished decide when more may start and when the run is over, so a
 * path that ends an attempt or a gateway must keep them in step.
 */
#include "fleet/fleet_runner.h"

#include <algorithm>
#include <utility>

#include "platform/ipv4_address.h"
#include "tftp/tftp_session.h"

// One session and the gateway it serves now; the session's reports go to the runner.
class CFleetRunner::CSlot final : public ITftpOwner {
public:
    // Options and tolerance are set once, being the same for every gateway the slot will serve;
    // what differs is passed in StartAttempt.
    CSlot(CFleetRunner& runner, IEventLoop& loop, const CFleetPlan& plan)
        : m_runner(runner), m_session(loop) {
        m_session.SetOptions(plan.options);
        m_session.SetTolerance(plan.tolerance);
    }

    CTftpSession& Session() { return m_session; }
    const CTftpSession& Session() const { return m_session; }

    // Index into m_vecGateways, current only while bBusy is set: EndAttempt clears the flag and
    // leaves the old index here.
    std::size_t uGateway = 0;
    bool bBusy = false;

private:
    void OnTftpStatus(const CTftpReport& report) override { m_runner.OnSlotReport(*this, report); }

    CFleetRunner& m_runner;
    CTftpSession m_session;
};

// Members are initialised in the order of their declaration: m_wakeError has to exist before
// AddWake writes to it, and m_uParallelNow reads m_plan because the parameter has been moved from
// by then.
CFleetRunner::CFleetRunner(IEventLoop& loop, IFleetObserver& observer, CFleetPlan plan)
    : m_loop(loop),
      m_observer(observer),
      m_plan(std::move(plan)),
      m_uWake(m_loop.AddWake([this] { Turn(); }, m_wakeError)),
      m_uParallelNow(m_plan.uParallel) {}

// The timer and the wake both hold callbacks on this object, so they go before its members do.
CFleetRunner::~CFleetRunner() {
    StopProgress();
    m_loop.RemoveWake(m_uWake);
}

void CFleetRunner::Start(const std::vector<std::string>& vecHosts) {
    // All records are made before the first Locate: Accept compares a gateway with the whole list,
    // and references into m_vecGateways would not survive its growth.
    for (const std::string& strHost : vecHosts) {
        m_vecGateways.emplace_back().result.strHost = strHost;
    }
    // Set before Locate, which may already count gateways off. An empty list leaves it at 0, and
    // Turn then ends the run at once.
    m_uUnfinished = m_vecGateways.size();
    // Without a wake the runner would never hear that a transfer ended.
    if (m_uWake == NO_WAKE) {
        // Every gateway is still in its initial Resolving state, which is no end state, so End
        // gives each of them this failure as its result.
        End(CTftpReport(TftpReportCode::WaitFailed, {}, m_wakeError.message()));
        Deliver();
        return;
    }
    for (std::size_t i = 0; i < m_vecGateways.size(); ++i) {
        Locate(i);
    }
    // The timer comes before Turn, since Turn may end the run at once and End must find the timer
    // to stop it.
    StartProgress();
    Turn();
}

void CFleetRunner::Cancel(const CTftpReport& reason) {
    if (m_bFinished) {
        return;
    }
    End(reason);
    Deliver();
}

void CFleetRunner::CancelGateway(std::size_t uGateway, const CTftpReport& reason) {
    if (m_bFinished || IsEndState(m_vecGateways[uGateway].eState)) {
        return;
    }
    CGateway& gateway = m_vecGateways[uGateway];
    // A gateway under way gives its slot back, and a waiting one must leave the queue or
    // StartWaiting would start it after its result. One still resolving needs no undoing, as
    // OnHostLookup drops an answer that comes too late.
    if (gateway.eState == FleetGatewayState::Sending) {
        StopAttempt(gateway);
    } else if (gateway.eState == FleetGatewayState::Waiting) {
        std::erase(m_dqWaiting, uGateway);
    }
    // The reason is noted before Finish, which picks the end state from the failure code.
    gateway.result.NoteFailure(reason);
    Finish(uGateway, false);
    AskTurn();
    Deliver();
}

const std::string& CFleetRunner::HostOf(std::size_t uGateway) const {
    return m_vecGateways[uGateway].result.strHost;
}

FleetGatewayState CFleetRunner::StateOf(std::size_t uGateway) const {
    return m_vecGateways[uGateway].eState;
}

std::optional<std::uint32_t> CFleetRunner::AddressOf(std::size_t uGateway) const {
    return m_vecGateways[uGateway].address;
}

std::uint64_t CFleetRunner::BytesSentTo(std::size_t uGateway) const {
    const CGateway& gateway = m_vecGateways[uGateway];
    // During an attempt the session has the live count; result.uBytes still holds that of the
    // attempt before until EndAttempt overwrites it.
    return gateway.pSlot != nullptr ? gateway.pSlot->Session().BytesTransferred()
                                    : gateway.result.uBytes;
}

unsigned CFleetRunner::AttemptsOf(std::size_t uGateway) const {
    return m_vecGateways[uGateway].result.nAttempts;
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
        // IHostLookupOwner is a private base, so the conversion is made here, where it is
        // accessible; std::make_unique could not make it. A run whose hosts are all plain
        // addresses never gets a resolver.
        IHostLookupOwner& owner = *this;
        m_pResolver = std::make_unique<CHostResolver>(m_loop, owner);
    }
    // The state is Resolving from the start; the call is there to queue the notice. The index goes
    // along as the tag and comes back in OnHostLookup.
    MoveTo(uGateway, FleetGatewayState::Resolving);
    m_pResolver->Resolve(uGateway, strHost);
}

void CFleetRunner::OnHostLookup(std::size_t uTag, const CHostLookup& lookup) {
    if (m_vecGateways[uTag].eState != FleetGatewayState::Resolving) {
        return;
    }
    // Asked for before Deliver, since the observer may destroy the runner in there.
    AskTurn();
    if (lookup.bFound) {
        Accept(uTag, lookup.uAddress);
    } else {
        Unresolved(uTag, lookup.failure);
    }
    Deliver();
}

// Ends a gateway that has no address. Its nAttempts stays 0 and nRetries does not apply, as only
// AfterAttempt queues a failed gateway again.
void CFleetRunner::Unresolved(std::size_t uGateway, const CTftpReport& failure) {
    m_vecNotices.emplace_back(CReportNotice{uGateway, failure, true});
    m_vecGateways[uGateway].result.NoteFailure(failure);
    Finish(uGateway, false);
}

void CFleetRunner::Accept(std::size_t uGateway, std::uint32_t uAddress) {
    CGateway& gateway = m_vecGateways[uGateway];
    gateway.address = uAddress;
    // The gateway located first is the one upgraded, whatever its place in the list: if gateway 0
    // is a name and gateway 3 a literal of the same address, 3 is accepted within Start and 0
    // becomes SameAsAnother when its answer comes. An unresolved gateway has an empty address,
    // which equals no value. Repeats are skipped so that the report names the gateway that is
    // really upgraded.
    for (std::size_t i = 0; i < m_vecGateways.size(); ++i) {
        const CGateway& other = m_vecGateways[i];
        if (i != uGateway && other.eState != FleetGatewayState::SameAsAnother &&
            other.address == uAddress) {
            // Counted off here and not through Finish, as a repeat is neither complete nor failed
            // and gets no result notice.
            --m_uUnfinished;
            m_vecNotices.emplace_back(CReportNotice{
                uGateway, CTftpReport(TftpReportCode::SameGateway, other.result.strHost), false});
            MoveTo(uGateway, FleetGatewayState::SameAsAnother);
            return;
        }
    }
    MoveTo(uGateway, FleetGatewayState::Waiting);
    m_dqWaiting.push_back(uGateway);
}

// The one place that sets eState after construction, so that no change goes untold. The notice
// carries its own copy, since the state may have moved on before it is delivered.
void CFleetRunner::MoveTo(std::size_t uGateway, FleetGatewayState eState) {
    m_vecGateways[uGateway].eState = eState;
    m_vecNotices.emplace_back(CStateNotice{uGateway, eState});
}

void CFleetRunner::Turn() {
    // A wake asked for before a cancel may still arrive after it.
    if (m_bFinished) {
        return;
    }
    StartWaiting();
    if (!m_bFinished && AllDone()) {
        // Every gateway has its result: the reason is given to none.
        End(CTftpReport(TftpReportCode::StoppedWithoutResult));
    }
    Deliver();
}

void CFleetRunner::AskTurn() {
    m_loop.Wake(m_uWake);
}

// A start that fails at once frees its slot again inside StartAttempt, and the next gateway
// takes it in the same pass.
void CFleetRunner::StartWaiting() {
    // The running count is checked apart from FreeSlot, because m_uParallelNow may have dropped
    // below the number of slots already made.
    while (!m_dqWaiting.empty() && m_uRunning < m_uParallelNow) {
        CSlot* pFree = FreeSlot();
        if (pFree == nullptr) {
            return;
        }
        const std::size_t uGateway = m_dqWaiting.front();
        m_dqWaiting.pop_front();
        StartAttempt(*pFree, uGateway);
    }
}

// Reuses an idle slot before making a new one, so 3 gateways never need more than 3 slots even
// with uParallel at 16. Slots are held by pointer because CGateway::pSlot and the sessions refer
// to them while the vector grows.
CFleetRunner::CSlot* CFleetRunner::FreeSlot() {
    for (const auto& pSlot : m_vecSlots) {
        if (!pSlot->bBusy) {
            return pSlot.get();
        }
    }
    if (m_vecSlots.size() >= m_plan.uParallel) {
        return nullptr;
    }
    return m_vecSlots.emplace_back(std::make_unique<CSlot>(*this, m_loop, m_plan)).get();
}

void CFleetRunner::StartAttempt(CSlot& slot, std::size_t uGateway) {
    CGateway& gateway = m_vecGateways[uGateway];
    MoveTo(uGateway, FleetGatewayState::Sending);
    ++gateway.result.nAttempts;
    gateway.uStartMs = m_loop.NowMs();
    gateway.pSlot = &slot;
    slot.uGateway = uGateway;
    slot.bBusy = true;
    ++m_uRunning;
    // Comes last: a start that fails at once reports from inside this call, and OnSlotReport
    // relies on the slot, the index and m_uRunning being set. The address is present, as only
    // Accept puts a gateway in the queue for the first time.
    slot.Session().StartSend({*gateway.address, m_plan.uServerPort}, m_plan.image,
                             m_plan.strRemoteName.c_str(), &slot);
}

void CFleetRunner::OnSlotReport(CSlot& slot, const CTftpReport& report) {
    const bool bFinal = report.Kind() == TftpReportKind::Final;
    // Decided before EndAttempt, while m_uRunning still includes this attempt.
    const bool bWaitsForDescriptor = bFinal && WaitsForDescriptor(slot, report);
    const std::size_t uGateway = slot.uGateway;
    m_vecNotices.emplace_back(CReportNotice{uGateway, report, bFinal && !bWaitsForDescriptor});
    if (bFinal) {
        EndAttempt(m_vecGateways[uGateway], !bWaitsForDescriptor);
        AskTurn();
        if (bWaitsForDescriptor) {
            WaitForDescriptor(uGateway);
        } else {
            AfterAttempt(uGateway, report);
        }
    }
    Deliver();
}

// The attempt under way ends: its slot is free for the next, and what it took counts, unless it
// never really began.
void CFleetRunner::EndAttempt(CGateway& gateway, bool bCounts) {
    CSlot& slot = *gateway.pSlot;
    if (bCounts) {
        // The gateway's bytes are those of its last attempt, while its time and the fleet's bytes
        // add up. An attempt that fails after 400 bytes and 2000 ms, then one of 1000 bytes and
        // 3000 ms, leave uBytes at 1000, uMs at 5000 and 1400 added to m_uBytesSent.
        gateway.result.uBytes = slot.Session().BytesTransferred();
        gateway.result.uMs += m_loop.NowMs() - gateway.uStartMs;
        m_uBytesSent += gateway.result.uBytes;
    }
    slot.bBusy = false;
    gateway.pSlot = nullptr;
    --m_uRunning;
}

// The slot goes with its session, which ends the transfer without a report.
void CFleetRunner::StopAttempt(CGateway& gateway) {
    // Kept aside because EndAttempt clears gateway.pSlot; the slot itself may go only afterwards,
    // since EndAttempt reads its session's byte count.
    const CSlot* pSlot = gateway.pSlot;
    EndAttempt(gateway, true);
    std::erase_if(m_vecSlots, [pSlot](const auto& pOwned) { return pOwned.get() == pSlot; });
}

// Out of descriptors, the transfers still under way hold them all: no more run at once from now
// on, and the gateway keeps its place and its attempts until one of them ends. With none under
// way nothing would end, so that failure counts like any other.
bool CFleetRunner::WaitsForDescriptor(const CSlot& slot, const CTftpReport& report) {
    if (report.Outcome() == TftpOutcome::Succeeded || !slot.Session().LackedDescriptor() ||
        m_uRunning <= 1) {
        return false;
    }
    // With 16 running the limit becomes 15, and 15 are left running once this attempt has ended,
    // so nothing starts until another one ends. It cannot fall below 1, as at least 2 were
    // running.
    m_uParallelNow = m_uRunning - 1;
    return true;
}

void CFleetRunner::WaitForDescriptor(std::size_t uGateway) {
    // Takes back what StartAttempt counted, so waiting for a descriptor uses up no retry.
    --m_vecGateways[uGateway].result.nAttempts;
    MoveTo(uGateway, FleetGatewayState::Waiting);
    m_dqWaiting.push_front(uGateway);
}

void CFleetRunner::AfterAttempt(std::size_t uGateway, const CTftpReport& report) {
    CGatewayResult& result = m_vecGateways[uGateway].result;
    if (report.Outcome() == TftpOutcome::Succeeded) {
        Finish(uGateway, true);
        return;
    }
    // Has to precede the test below, since IsUnconfirmed reads the code noted here.
    result.NoteFailure(report);
    // Every byte of an unconfirmed upload went out: sending the image again could flash the
    // gateway twice.
    if (result.nAttempts <= m_plan.nRetries && !result.IsUnconfirmed()) {
        // With nRetries at 2, failures of attempts 1 and 2 come here and the failure of attempt 3
        // ends the gateway.
        MoveTo(uGateway, FleetGatewayState::Waiting);
        m_dqWaiting.push_back(uGateway);
        return;
    }
    Finish(uGateway, false);
}

// Gives a gateway its result; to be reached once for each, or the counters go wrong. bComplete is
// set before EndStateOf reads it. Unconfirmed and interrupted gateways count in m_uFailed too.
void CFleetRunner::Finish(std::size_t uGateway, bool bComplete) {
    CGateway& gateway = m_vecGateways[uGateway];
    gateway.result.bComplete = bComplete;
    --m_uUnfinished;
    ++(bComplete ? m_uComplete : m_uFailed);
    MoveTo(uGateway, EndStateOf(gateway.result));
    m_vecNotices.emplace_back(CResultNotice{uGateway});
}

FleetGatewayState CFleetRunner::EndStateOf(const CGatewayResult& result) {
    if (result.bComplete) {
        return FleetGatewayState::Complete;
    }
    if (result.IsUnconfirmed()) {
        return FleetGatewayState::Unconfirmed;
    }
    // Only the last noted failure counts: a gateway that failed once and is interrupted while it
    // waits for its retry ends as Interrupted.
    return result.eLastFailure == TftpReportCode::FleetInterrupted ? FleetGatewayState::Interrupted
                                                                   : FleetGatewayState::Failed;
}

// Only queues notices, so the caller must follow with Deliver. The done notice goes in after all
// results, and the progress timer is stopped so that no tick comes behind it.
void CFleetRunner::End(const CTftpReport& reason) {
    m_bFinished = true;
    StopProgress();
    EndUnfinished(reason);
    m_vecNotices.emplace_back(CDoneNotice{});
}

// The sessions go with their slots, and a session that goes ends its transfer without a report.
void CFleetRunner::EndUnfinished(const CTftpReport& reason) {
    // The byte counts are taken from the sessions before the slots, and the sessions with them,
    // are cleared.
    for (CGateway& gateway : m_vecGateways) {
        if (gateway.pSlot != nullptr) {
            EndAttempt(gateway, true);
        }
    }
    m_vecSlots.clear();
    m_pResolver.reset();
    m_dqWaiting.clear();
    // EndAttempt leaves the state at Sending, so gateways that were under way get their result
    // here, along with those waiting or resolving, in list order.
    for (std::size_t i = 0; i < m_vecGateways.size(); ++i) {
        if (!IsEndState(m_vecGateways[i].eState)) {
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
    // End and the destructor both come through here; the reset keeps the second call from naming a
    // timer that is already gone.
    m_uProgressTimer = NO_TIMER;
}

void CFleetRunner::TellProgress() {
    CFleetProgress progress;
    progress.uComplete = m_uComplete;
    progress.uFailed = m_uFailed;
    progress.uRunning = m_uRunning;
    // A running gateway is also unfinished, so this cannot go below 0: of 10 gateways with 3
    // complete, 1 failed and 4 running, 6 are unfinished and 2 are to go.
    progress.uToGo = m_uUnfinished - m_uRunning;
    progress.uBytesSent = m_uBytesSent;
    for (const CGateway& gateway : m_vecGateways) {
        if (gateway.pSlot != nullptr) {
            progress.uBytesSent += gateway.pSlot->Session().BytesTransferred();
        }
    }
    m_vecNotices.emplace_back(progress);
    Deliver();
}

// What the observer causes while it is told (a cancel) joins the end of the queue and is told in
// the same delivery. The end is the last notice, and nothing of the runner is touched once it is
// told, since the observer may destroy the runner there.
void CFleetRunner::Deliver() {
    if (m_bDelivering) {
        return;
    }
    m_bDelivering = true;
    // An index, with the size read anew on each pass, because the observer's calls may append
    // notices and move the vector's storage. For the same reason each notice is moved to a local
    // before it is told.
    for (std::size_t i = 0; i < m_vecNotices.size(); ++i) {
        if (std::holds_alternative<CDoneNotice>(m_vecNotices[i])) {
            m_vecNotices.clear();
            m_bDelivering = false;
            // A local copy, which stays valid for the observer even if it destroys the runner
            // during the call.
            const std::vector<CGatewayResult> vecResults = Results();
            m_observer.OnFleetDone(vecResults);
            return;
        }
        CNotice notice = std::move(m_vecNotices[i]);
        Tell(notice);
    }
    m_vecNotices.clear();
    m_bDelivering = false;
}

void CFleetRunner::Tell(CNotice& notice) {
    if (const auto* pReport = std::get_if<CReportNotice>(&notice)) {
        m_observer.OnFleetReport(pReport->uGateway, pReport->report, pReport->bFinal);
    } else if (const auto* pState = std::get_if<CStateNotice>(&notice)) {
        m_observer.OnGatewayState(pState->uGateway, pState->eState);
    } else if (const auto* pResult = std::get_if<CResultNotice>(&notice)) {
        // The result is read when it is told and not when it was queued; Finish has run by then.
        // The done notice never gets here, as Deliver handles it.
        m_observer.OnGatewayResult(pResult->uGateway, m_vecGateways[pResult->uGateway].result);
    } else if (const auto* pProgress = std::get_if<CFleetProgress>(&notice)) {
        m_observer.OnFleetProgress(*pProgress);
    }
}

// Repeats are left out, so a position here need not be the gateway's index: 5 hosts with one
// repeated address give 4 results.
std::vector<CGatewayResult> CFleetRunner::Results() const {
    std::vector<CGatewayResult> vecResults;
    for (const CGateway& gateway : m_vecGateways) {
        if (gateway.eState != FleetGatewayState::SameAsAnother) {
            vecResults.push_back(gateway.result);
        }
    }
    return vecResults;
}
