#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/event_loop.h"
#include "platform/ipv4_endpoint.h"
#include "platform/socket_handle.h"

// What the fake server does with one packet it receives.
enum class FakeReply : std::uint8_t {
    Answer,       // answers as a TFTP server would
    Drop,         // takes no notice, as if the packet had been lost on the way
    GoSilent,     // takes no notice of this packet nor of any later one
    AnswerTwice,  // the answer, then the same answer again
    AnswerStale,  // the answer, then the answer before it again
    SendInstead,  // the rule's datagram in place of the answer
    SendBefore,   // the rule's datagram, then the answer
};

// Where the datagram of a rule comes from.
enum class FakeSource : std::uint8_t {
    TransferPort,  // the transfer's own socket, like every answer
    OtherPort,     // another socket on the server's address
    OtherAddress,  // a socket on 127.0.0.2
};

// What the server does with a request that asks for options.
enum class FakeOptionPolicy : std::uint8_t {
    Grant,        // grants every option asked, blksize at most the server's largest block size
    Ignore,       // answers as a server that knows no options
    Refuse,       // ERROR 8 to a request with options; a request without gets its plain answer
    RefuseEvery,  // ERROR 8 to every request
    GrantExtra,   // grants as asked, and timeout 5 as well
    GrantLarger,  // grants each value asked plus one
};

// A deviation from the normal answer, for the nth packet that the server receives (1 is the first
// request of the server's life, its answer's answer is 2, and so on across both of its ports).
struct CFakeRule {
    // A constructor rather than default member initializers: GCC 12 at -O3 takes the string of
    // such an aggregate, in a table of test cases, for uninitialized.
    CFakeRule(unsigned nPacketIn, FakeReply eReplyIn, std::string strDatagramIn = {},
              FakeSource eSourceIn = FakeSource::TransferPort, std::uint32_t uDelayMsIn = 0)
        : nPacket(nPacketIn),
          eReply(eReplyIn),
          strDatagram(std::move(strDatagramIn)),
          eSource(eSourceIn),
          uDelayMs(uDelayMsIn) {}

    unsigned nPacket;
    FakeReply eReply;
    std::string strDatagram;
    FakeSource eSource;
    std::uint32_t uDelayMs;  // what the server sends for this packet leaves this much later
};

// A packet as the server received it.
struct CFakePacket {
    std::uint64_t uTimeMs;  // loop time
    std::string strBytes;
    std::uint16_t uFromPort;  // the sender's port
    bool bToListenPort;       // true for the port that takes requests, false for a transfer port
};

// Packets built byte for byte.
std::string TftpAck(std::uint16_t nBlock);
std::string TftpData(std::uint16_t nBlock, std::string_view data);
std::string TftpError(std::uint16_t nCode, std::string_view text, bool bWithZero = true);

// "WRQ name octet", "RRQ name octet blksize 1428 tsize 0", "DATA 3 512", "ACK 3", "ERROR 1 text",
// or "OPCODE 7 LENGTH 4".
std::string DescribeTftpPacket(std::string_view bytes);

// A scripted TFTP server on loopback that runs on any event loop in the process. Each request
// gets a new transfer socket of its own, from which every answer of that transfer comes. Served
// files are held in memory; uploaded ones are kept there too.
class CFakeTftpServer final : public ISocketOwner {
public:
    // fnNowMs tells the loop's time, written down with each packet received.
    CFakeTftpServer(IEventLoop& loop, std::function<std::uint64_t()> fnNowMs);
    ~CFakeTftpServer();
    CFakeTftpServer(const CFakeTftpServer&) = delete;
    CFakeTftpServer& operator=(const CFakeTftpServer&) = delete;

    // Listens at an ephemeral port of 127.0.0.1; false when the socket could not be set up.
    bool Start();
    // Listens at uPort (0: an ephemeral one) of pszAddress, from which its transfers answer too,
    // so that many servers share a port as the gateways of a fleet do.
    bool Start(const char* pszAddress, std::uint16_t uPort);
    std::uint16_t Port() const { return m_uListenPort; }
    std::uint16_t TransferPort() const { return m_uTransferPort; }

    void AddFile(const std::string& strName, std::string strContents);
    void AddRule(CFakeRule rule);
    void SetOptionPolicy(FakeOptionPolicy ePolicy) { m_eOptionPolicy = ePolicy; }
    // The largest blksize that Grant grants; a smaller one than asked is a valid grant.
    void SetMaxBlockSize(std::uint16_t uBlockSize) { m_uMaxBlockSize = uBlockSize; }
    // The transfers answer from this address, as a server of several addresses may, while
    // requests still come to the listening one.
    void SetTransferAddress(const char* pszAddress) { m_strTransferAddress = pszAddress; }
    // A datagram longer than this never arrives, as over a path that loses fragments or into a
    // receive buffer too small for it; 0: any arrives.
    void SetLargestDatagram(std::size_t uBytes) { m_uLargestDatagram = uBytes; }
    // Every answer leaves this much loop time after the packet it answers.
    void SetAnswerDelay(std::uint32_t uDelayMs) { m_uAnswerDelayMs = uDelayMs; }
    // Sends the last DATA (the last window) or ACK of the transfer under way again every uAfterMs
    // until the transfer moves on, at most nTimes in a row, as a server on a lossy network must:
    // the engine resends a DATA only after a time-out of its own and never resends an ACK. The ACK
    // of an upload's last block is resent too, since the client cannot tell its loss from the loss
    // of that block; the ACK of a download's last block leaves nothing to resend.
    void SetRetransmission(std::uint32_t uAfterMs, unsigned nTimes);
    // Runs as each request arrives, before anything is done with it: a test acts there at the
    // moment a client's transfer has begun, and the client waits for the answer meanwhile.
    void SetRequestHook(std::function<void()> fnHook) { m_fnRequestHook = std::move(fnHook); }

    const std::vector<CFakePacket>& Packets() const { return m_vecPackets; }
    // DescribeTftpPacket of each packet received, with its loop time in front: "5000 DATA 1 512".
    std::vector<std::string> Transcript() const;
    // What the uploads of that name have delivered; empty when none came.
    std::string Uploaded(const std::string& strName) const;

    void OnSocketReadable() override;

private:
    struct CSocketOwner final : ISocketOwner {
        CFakeTftpServer* pServer = nullptr;
        void OnSocketReadable() override;
    };
    struct CPendingSend {
        TimerId uTimer;
        CFakeTftpServer* pServer;
        std::vector<std::pair<std::string, FakeSource>> vecDatagrams;
    };

    void Receive(SocketHandle hSocket, bool bListen);
    using CAnswer = std::vector<std::string>;
    CAnswer AnswerRequest(const std::string& strPacket);
    CAnswer AnswerOptions(std::uint16_t uOpcode, const std::vector<std::string>& vecOptions);
    CAnswer AnswerTransfer(const std::string& strPacket);
    CAnswer AnswerWindowedData(std::uint16_t nBlock, const std::string& strPacket);
    CAnswer AnswerWindowedAck(std::uint16_t nBlock);
    std::string NextDataBlock();
    void OpenTransferSocket();
    void CloseTransferSocket();
    void Send(std::vector<std::pair<std::string, FakeSource>> vecDatagrams, std::uint32_t uDelayMs);
    void SendNow(const std::string& strDatagram, FakeSource eSource);
    static void SendPending(const CPendingSend* pPending);
    void RestartRetransmission();
    void StopRetransmission();
    void Retransmit();

    IEventLoop& m_loop;
    std::function<std::uint64_t()> m_fnNowMs;
    std::string m_strAddress = "127.0.0.1";
    std::string m_strTransferAddress;  // empty: m_strAddress
    SocketHandle m_hListen = INVALID_SOCKET_HANDLE;
    SocketHandle m_hTransfer = INVALID_SOCKET_HANDLE;
    SocketHandle m_hOtherPort = INVALID_SOCKET_HANDLE;
    SocketHandle m_hOtherAddress = INVALID_SOCKET_HANDLE;
    std::uint16_t m_uListenPort = 0;
    std::uint16_t m_uTransferPort = 0;
    CSocketOwner m_transferOwner;
    CIpv4Endpoint m_client;

    std::map<std::string, std::string> m_mapFiles;
    std::map<std::string, std::string> m_mapUploads;
    std::vector<CFakeRule> m_vecRules;
    std::uint32_t m_uAnswerDelayMs = 0;
    std::size_t m_uLargestDatagram = 0;
    std::uint32_t m_uRetransmitMs = 0;  // 0: never
    unsigned m_nMaxRetransmits = 0;
    unsigned m_nRetransmits = 0;
    TimerId m_uRetransmitTimer = NO_TIMER;
    std::vector<CFakePacket> m_vecPackets;
    // Room for the largest datagram, so that none is cut short or lost for want of it.
    std::vector<char> m_vecReceiveBuffer = std::vector<char>(65536);
    std::vector<std::unique_ptr<CPendingSend>> m_vecPending;
    bool m_bSilent = false;
    FakeOptionPolicy m_eOptionPolicy = FakeOptionPolicy::Grant;
    std::uint16_t m_uMaxBlockSize = 65464;
    std::function<void()> m_fnRequestHook;

    // The transfer under way.
    bool m_bUpload = false;
    std::string m_strName;
    std::uint16_t m_nBlock = 0;  // last block acknowledged (upload) or sent (download)
    bool m_bLastSent = false;    // download: the short block has gone out
    std::size_t m_uBlockSize = 512;
    std::uint16_t m_uWindowSize = 1;
    std::uint16_t m_nAcked = 0;      // download: the last block acknowledged
    std::uint16_t m_nUnacked = 0;    // upload: blocks taken since the last ACK
    std::uint16_t m_nLastAcked = 0;  // upload: the block of that ACK
    bool m_bGapAcked = false;        // upload: a block out of order was answered since
    CAnswer m_vecLastAnswer;
};
