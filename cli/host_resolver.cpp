#include "cli/host_resolver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ipv4_address.h"

namespace {

// Enough for a slow name server not to hold up the other names, few enough not to flood it.
constexpr std::size_t LOOKUPS_AT_ONCE = 8;

std::string LookupFailure(const std::string& strName, const std::string& strReason) {
    return "Unable to resolve host " + strName + ": " + strReason + ".\r\n";
}

}  // namespace

CHostLookup LookUpHost(const std::string& strName) {
    CHostLookup lookup;
    // The name server would read such a text as an address in one of the older forms, which may
    // name another gateway than the one meant.
    if (LooksNumeric(strName)) {
        lookup.strFailure =
            LookupFailure(strName, "not an address of four decimal numbers 0 to 255");
        return lookup;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* pResult = nullptr;
    const int nError = getaddrinfo(strName.c_str(), nullptr, &hints, &pResult);
    if (nError != 0 || pResult == nullptr) {
        lookup.strFailure =
            LookupFailure(strName, nError != 0 ? gai_strerror(nError) : "no address");
        return lookup;
    }
    lookup.bFound = true;
    lookup.address = reinterpret_cast<const sockaddr_in*>(pResult->ai_addr)->sin_addr;
    freeaddrinfo(pResult);
    return lookup;
}

std::string DottedAddress(const in_addr& address) {
    char szAddress[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &address, szAddress, sizeof szAddress);
    return szAddress;
}

bool ParseHostAddress(const std::string& strHost, in_addr* pAddress) {
    const std::optional<std::uint32_t> uAddress = ParseDottedIPv4(strHost);
    if (!uAddress) {
        return false;
    }
    pAddress->s_addr = htonl(*uAddress);
    return true;
}

bool AddressOfSingleHost(const std::string& strHost, std::string* pstrAddress,
                         std::string* pstrFailure) {
    in_addr address{};
    if (ParseHostAddress(strHost, &address)) {
        *pstrAddress = strHost;
        return true;
    }
    const CHostLookup lookup = LookUpHost(strHost);
    if (!lookup.bFound) {
        *pstrFailure = lookup.strFailure;
        return false;
    }
    *pstrAddress = DottedAddress(lookup.address);
    return true;
}

// What the lookup threads and the loop share; the threads may outlive the resolver.
struct CHostResolver::CShared {
    std::mutex mutex;
    std::vector<std::pair<std::size_t, CHostLookup>> vecDone;
    int hWrite = -1;  // -1 once the resolver is gone
};

CHostResolver::CHostResolver(IEventLoop& loop, IHostLookupOwner& owner)
    : m_loop(loop), m_owner(owner), m_spShared(std::make_shared<CShared>()) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_hRead = pipeEnds[0];
        m_spShared->hWrite = pipeEnds[1];
        m_loop.WatchSocket(m_hRead, this);
    } else {
        m_strCannotWait = std::strerror(errno);
    }
}

CHostResolver::~CHostResolver() {
    m_loop.KillTimer(m_uFailureTimer);
    if (m_hRead >= 0) {
        m_loop.UnwatchSocket(m_hRead);
        close(m_hRead);
    }
    const std::lock_guard<std::mutex> lock(m_spShared->mutex);
    if (m_spShared->hWrite >= 0) {
        close(m_spShared->hWrite);
        m_spShared->hWrite = -1;
    }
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
        if (!m_strCannotWait.empty()) {
            FailSoon(uTag, strName, m_strCannotWait);
            continue;
        }
        try {
            std::thread([spShared = m_spShared, uTag = uTag, strName = strName] {
                CHostLookup lookup = LookUpHost(strName);
                const std::lock_guard<std::mutex> lock(spShared->mutex);
                if (spShared->hWrite >= 0) {
                    spShared->vecDone.emplace_back(uTag, std::move(lookup));
                    const char cWake = 1;
                    [[maybe_unused]] const ssize_t nWritten = write(spShared->hWrite, &cWake, 1);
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
    lookup.strFailure = LookupFailure(strName, strReason);
    {
        const std::lock_guard<std::mutex> lock(m_spShared->mutex);
        m_spShared->vecDone.emplace_back(uTag, std::move(lookup));
    }
    if (m_uFailureTimer == NO_TIMER) {
        m_uFailureTimer = m_loop.SetTimer(0, TimerKind::OneShot, FailureTimerProc,
                                          reinterpret_cast<std::uintptr_t>(this));
    }
}

void CHostResolver::FailureTimerProc(TimerId /*uTimerId*/, std::uintptr_t dwUser) {
    auto* pResolver = reinterpret_cast<CHostResolver*>(dwUser);
    pResolver->m_uFailureTimer = NO_TIMER;
    pResolver->Deliver();
}

// A full pipe drops a wake-up byte, never a result: every result waits in vecDone until the
// next wake-up takes all of them.
void CHostResolver::OnTftpSocket(std::uint32_t /*lParam*/) {
    char buffer[64];
    while (read(m_hRead, buffer, sizeof buffer) > 0) {
    }
    Deliver();
}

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
