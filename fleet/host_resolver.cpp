#include "fleet/host_resolver.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ipv4_address.h"
#include "platform/name_lookup.h"

namespace {

// Enough for a slow name server not to hold up the other names, few enough not to flood it.
constexpr std::size_t LOOKUPS_AT_ONCE = 8;

CTftpReport LookupFailure(const std::string& strName, const std::string& strReason) {
    return CTftpReport(TftpReportCode::HostNotResolved, strName, strReason);
}

}  // namespace

CHostLookup LookUpHost(const std::string& strName) {
    CHostLookup lookup;
    // The name server would read such a text as an address in one of the older forms, which may
    // name another gateway than the one meant.
    if (LooksNumeric(strName)) {
        lookup.failure = LookupFailure(strName, "not an address of four decimal numbers 0 to 255");
        return lookup;
    }
    std::string strReason;
    const std::optional<std::uint32_t> uAddress = LookUpIPv4Address(strName, strReason);
    if (!uAddress) {
        lookup.failure = LookupFailure(strName, strReason);
        return lookup;
    }
    lookup.bFound = true;
    lookup.uAddress = *uAddress;
    return lookup;
}

bool ParseHostAddress(const std::string& strHost, std::uint32_t* pAddress) {
    const std::optional<std::uint32_t> uAddress = ParseDottedIPv4(strHost);
    if (!uAddress) {
        return false;
    }
    *pAddress = *uAddress;
    return true;
}

bool AddressOfSingleHost(const std::string& strHost, std::uint32_t* pAddress,
                         CTftpReport* pFailure) {
    if (ParseHostAddress(strHost, pAddress)) {
        return true;
    }
    const CHostLookup lookup = LookUpHost(strHost);
    if (!lookup.bFound) {
        *pFailure = lookup.failure;
        return false;
    }
    *pAddress = lookup.uAddress;
    return true;
}

// What the lookup threads and the loop share; the threads may outlive the resolver, and wake the
// loop only while it is there.
struct CHostResolver::CShared {
    std::mutex mutex;
    std::vector<std::pair<std::size_t, CHostLookup>> vecDone;
    IEventLoop* pLoop = nullptr;  // null once the resolver is gone
    WakeId uWake = NO_WAKE;
};

CHostResolver::CHostResolver(IEventLoop& loop, IHostLookupOwner& owner)
    : m_loop(loop), m_owner(owner), m_spShared(std::make_shared<CShared>()) {
    m_uWake = m_loop.AddWake([this] { Deliver(); }, m_cannotWait);
    if (m_uWake == NO_WAKE) {
        return;
    }
    m_spShared->pLoop = &m_loop;
    m_spShared->uWake = m_uWake;
}

CHostResolver::~CHostResolver() {
    m_loop.KillTimer(m_uFailureTimer);
    {
        const std::lock_guard<std::mutex> lock(m_spShared->mutex);
        m_spShared->pLoop = nullptr;
    }
    m_loop.RemoveWake(m_uWake);
}

void CHostResolver::Resolve(std::size_t uTag, const std::string& strName) {
    m_dqWaiting.emplace_back(uTag, strName);
    StartLookups();
}

void CHostResolver::StartLookups() {
    while (m_uRunning < LOOKUPS_AT_ONCE && !m_dqWaiting.empty()) {
        auto [uTag, strName] = std::move(m_dqWaiting.front());
        m_dqWaiting.pop_front();
        ++m_uRunning;
        if (m_uWake == NO_WAKE) {
            FailSoon(uTag, strName, m_cannotWait.message());
            continue;
        }
        try {
            std::thread([spShared = m_spShared, uTag = uTag, strName = strName] {
                CHostLookup lookup = LookUpHost(strName);
                const std::lock_guard<std::mutex> lock(spShared->mutex);
                if (spShared->pLoop != nullptr) {
                    spShared->vecDone.emplace_back(uTag, std::move(lookup));
                    spShared->pLoop->Wake(spShared->uWake);
                }
            }).detach();
        } catch (const std::system_error& error) {
            FailSoon(uTag, strName, error.code().message());
        }
    }
}

// A lookup that cannot run is that name's failure, told from the loop like any result, so that
// a process out of descriptors or threads reports it rather than waits for it forever.
void CHostResolver::FailSoon(std::size_t uTag, const std::string& strName,
                             const std::string& strReason) {
    CHostLookup lookup;
    lookup.failure = LookupFailure(strName, strReason);
    {
        const std::lock_guard<std::mutex> lock(m_spShared->mutex);
        m_spShared->vecDone.emplace_back(uTag, std::move(lookup));
    }
    if (m_uFailureTimer == NO_TIMER) {
        m_uFailureTimer = m_loop.SetTimer(0, TimerKind::OneShot, [this] {
            m_uFailureTimer = NO_TIMER;
            Deliver();
        });
    }
}

// Wakes asked for together run once: every result waits in vecDone until the next wake takes all
// of them.
void CHostResolver::Deliver() {
    std::vector<std::pair<std::size_t, CHostLookup>> vecDone;
    {
        const std::lock_guard<std::mutex> lock(m_spShared->mutex);
        vecDone.swap(m_spShared->vecDone);
    }
    m_uRunning -= vecDone.size();
    StartLookups();
    for (const auto& [uTag, lookup] : vecDone) {
        m_owner.OnHostLookup(uTag, lookup);
    }
}
