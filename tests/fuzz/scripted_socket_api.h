#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/socket_api.h"
#include "tests/fuzz/manual_event_loop.h"

// One datagram that the session sent or took in, in the order they went.
struct CTraffic {
    bool bSent;
    std::vector<std::uint8_t> vecBytes;
    sockaddr_in addrPeer;  // where it went, or where it came from
};

// Sockets without a network: the fuzz script puts a datagram in front of the session's socket,
// makes a call fail, and reads back the traffic. Traps when the session uses a socket that is not
// open or closes one that its loop still watches.
class CScriptedSocketApi final : public ISocketApi {
public:
    explicit CScriptedSocketApi(const CManualEventLoop& loop) : m_loop(loop) {}

    bool bFailOpen = false;

    // The datagram that the next RecvFrom takes, in place of any still waiting.
    void Offer(const std::uint8_t* pBytes, std::size_t uLength, const sockaddr_in& addrFrom);
    void FailNextSend() { m_bFailNextSend = true; }
    void FailNextRecv(int nError) { m_nRecvError = nError; }

    int OpenCount() const { return static_cast<int>(m_vecOpen.size()); }
    const std::vector<CTraffic>& Traffic() const { return m_vecTraffic; }

    int Open() override;
    long SendTo(int hSocket, const void* pData, std::size_t uLength,
                const sockaddr_in& addrTo) override;
    long RecvFrom(int hSocket, void* pBuffer, std::size_t uCapacity,
                  sockaddr_in& addrFrom) override;
    void Close(int hSocket) override;
    int LastError() const override { return m_nLastError; }

private:
    void CheckOpen(int hSocket) const;

    const CManualEventLoop& m_loop;
    int m_hLastSocket = 2;
    std::vector<int> m_vecOpen;
    bool m_bHaveOffer = false;
    CTraffic m_offer{};
    bool m_bFailNextSend = false;
    int m_nRecvError = 0;
    int m_nLastError = 0;
    std::vector<CTraffic> m_vecTraffic;
};
