#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "platform/event_loop.h"
#include "tftp/tftp_report.h"

// The IPv4 address of a host as the engine reads one (four decimal numbers of 0 to 255); false
// for anything else.
bool ParseHostAddress(const std::string& strHost, std::uint32_t* pAddress);

// What a name lookup found: an address, or the final report of a gateway whose name did not
// resolve.
struct CHostLookup {
    bool bFound = false;
    std::uint32_t uAddress = 0;  // host byte order
    CTftpReport failure;
};

// Looks strName up at once, waiting as long as the name servers take; for a program that has
// nothing else to do meanwhile.
CHostLookup LookUpHost(const std::string& strName);

// The address of one gateway: the host's own when it is a dotted address; for a name, the address
// it is looked up to before anything else runs.
bool AddressOfSingleHost(const std::string& strHost, std::uint32_t* pAddress,
                         CTftpReport* pFailure);

class IHostLookupOwner {
public:
    virtual void OnHostLookup(std::size_t uTag, const CHostLookup& lookup) = 0;

protected:
    ~IHostLookupOwner() = default;
};

// Looks names up without stalling the loop. getaddrinfo may wait seconds for a name server, so
// each lookup runs on a thread of its own, a few at once; its result reaches the loop through a
// wake of the loop, and the owner hears of it on the loop's thread like of any other event. A
// lookup still running when the resolver goes is abandoned: its thread ends by itself and drops its
// result, so that neither an interruption nor the end of a run waits for a name server.
class CHostResolver final {
public:
    CHostResolver(IEventLoop& loop, IHostLookupOwner& owner);
    ~CHostResolver();
    CHostResolver(const CHostResolver&) = delete;
    CHostResolver& operator=(const CHostResolver&) = delete;

    // The result comes later to the owner's OnHostLookup with uTag, never from inside this call.
    void Resolve(std::size_t uTag, const std::string& strName);

private:
    struct CShared;

    void StartLookups();
    void FailSoon(std::size_t uTag, const std::string& strName, const std::string& strReason);
    void Deliver();

    IEventLoop& m_loop;
    IHostLookupOwner& m_owner;
    std::shared_ptr<CShared> m_spShared;
    WakeId m_uWake = NO_WAKE;
    std::deque<std::pair<std::size_t, std::string>> m_dqWaiting;
    std::size_t m_uRunning = 0;
    // Why no lookup can be waited for, when the loop cannot be woken. Put into words only when a
    // name fails for it, which may be long after the descriptors ran out.
    std::error_code m_cannotWait;
    TimerId m_uFailureTimer = NO_TIMER;
};
