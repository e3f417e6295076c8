#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/socket_api.h"
#include "tests/fuzz/manual_event_loop.h"

// One datagram that the session sent or took in, in the order they went.
struct CTraffic {
    bool bSent;
    std::vector<std::uint8_t> vecBytes;
    CIpv4Endpoint peer;  // where it went, or where it came from
};

// Sockets without a network: the fuzz script puts a datagram in front of the session's socket,
// makes a call fail, and reads back the traffic. Traps when the session uses a socket that is not
// open or closes one that its loop still watches.
class CScriptedSocketApi final : public ISocketApi {
public:
    explicit CScriptedSocketApi(const CManualEventLoop& loop) : m_loop(loop) {}

    bool bFailOpen = false;

    // The datagram that the next RecvFrom takes, in place of any still waiting.
    void Offer(const std::uint8_t* pBytes, std::size_t uLength, const CIpv4Endpoint& from);
    void FailNextSend() { m_bFailNextSend = true; }
    void FailNextRecv(int nError) { m_nRecvError = nError; }

    int OpenCount() const { return static_cast<int>(m_vecOpen.size()); }
    const std::vector<CTraffic>& Traffic() const { return m_vecTraffic; }

    SocketHandle Open() override;
    long SendTo(SocketHandle hSocket, const void* pData, std::size_t uLength,
                const CIpv4Endpoint& to) override;
    long RecvFrom(SocketHandle hSocket, void* pBuffer, std::size_t uCapacity,
                  CIpv4Endpoint& from) override;
    void Close(SocketHandle hSocket) override;
    std::uint32_t RouteMtu(std::uint32_t /*uAddress*/) override { return 0; }
    int LastError() const override { return m_nLastError; }

private:
    void CheckOpen(SocketHandle hSocket) const;

    const CManualEventLoop& m_loop;
    SocketHandle m_hLastSocket = 2;
    std::vector<SocketHandle> m_vecOpen;
    bool m_bHaveOffer = false;
    CTraffic m_offer{};
    bool m_bFailNextSend = false;
    int m_nRecvError = 0;
    int m_nLastError = 0;
    std::vector<CTraffic> m_vecTraffic;
};
