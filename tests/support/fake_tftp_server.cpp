/*
 * Runs one TFTP transfer at a time against a client under test, driven by an event loop. A
 * datagram on the listening or transfer socket goes through Receive, which records it, finds a
 * rule by its running number, works out the protocol answer and passes the resulting datagrams to
 * Send. A request resets the transfer state and opens a new transfer socket; later packets move
 * that state on through AnswerTransfer. The current answer stays in m_vecLastAnswer, which feeds
 * both stale answers and the retransmission timer. Start comes before any traffic, and the loop
 * must outlive the server, whose destructor still calls it.
 */
#include "tests/support/fake_tftp_server.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/socket_api.h"
#include "tests/support/udp_bind.h"

namespace {

constexpr std::uint16_t OP_RRQ = 1;
constexpr std::uint16_t OP_WRQ = 2;
constexpr std::uint16_t OP_DATA = 3;
constexpr std::uint16_t OP_ACK = 4;
constexpr std::uint16_t OP_ERROR = 5;
constexpr std::uint16_t OP_OACK = 6;
constexpr std::uint16_t ERROR_OPTIONS = 8;

std::string Word(std::uint16_t uValue) {
    // High byte first, as TFTP sends its numbers: 1428 (0x0594) becomes 05 94. The braces build
    // the string from a list of characters, so a zero byte is kept.
    return {static_cast<char>(uValue >> 8), static_cast<char>(uValue & 0xFF)};
}

// The caller checks that two bytes exist at uOffset, since indexing a string_view does not. The
// casts to uint8_t keep a byte above 0x7F from being sign-extended into the other half.
std::uint16_t WordAt(std::string_view bytes, std::size_t uOffset) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[uOffset]) << 8 |
                                      static_cast<std::uint8_t>(bytes[uOffset + 1]));
}

// The 0-terminated text that begins at uOffset, or the rest of the bytes when no 0 follows.
std::string_view TextAt(std::string_view bytes, std::size_t uOffset) {
    // substr throws for an offset past the end, which RequestOptions reaches when a text has no
    // closing 0.
    if (uOffset >= bytes.size()) {
        return {};
    }
    const std::string_view rest = bytes.substr(uOffset);
    return rest.substr(0, rest.find('\0'));
}

// The texts that follow the mode of a request: option names and values, one after the other.
std::vector<std::string> RequestOptions(std::string_view bytes) {
    std::vector<std::string> vecTexts;
    std::size_t uOffset = 2;
    // Steps over name and mode, starting after the two opcode bytes. For an RRQ of "a" in mode
    // "octet" the offset goes 2, 4, 10, which is the packet's size, so no options are found.
    for (int nSkip = 0; nSkip < 2 && uOffset <= bytes.size(); ++nSkip) {
        uOffset += TextAt(bytes, uOffset).size() + 1;
    }
    while (uOffset < bytes.size()) {
        const std::string_view text = TextAt(bytes, uOffset);
        vecTexts.emplace_back(text);
        // The added 1 moves on even over an empty text, so the loop ends; the empty text keeps its
        // entry, so names and values stay paired.
        uOffset += text.size() + 1;
    }
    return vecTexts;
}

std::string Lower(std::string strText) {
    for (char& c : strText) {
        // tolower is undefined for negative values, which a plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return strText;
}

// Resets the caller's handle, so closing it a second time does nothing.
void CloseSocket(SocketHandle& hSocket) {
    if (hSocket != INVALID_SOCKET_HANDLE) {
        SystemSocketApi().Close(hSocket);
        hSocket = INVALID_SOCKET_HANDLE;
    }
}

}  // namespace

std::string TftpAck(std::uint16_t nBlock) {
    return Word(OP_ACK) + Word(nBlock);
}

std::string TftpData(std::uint16_t nBlock, std::string_view data) {
    return Word(OP_DATA) + Word(nBlock) + std::string(data);
}

std::string TftpError(std::uint16_t nCode, std::string_view text, bool bWithZero) {
    std::string strPacket = Word(OP_ERROR) + Word(nCode) + std::string(text);
    if (bWithZero) {
        strPacket += '\0';
    }
    return strPacket;
}

// A packet whose length does not fit its opcode falls through to the last line: an ACK of five
// bytes reads "OPCODE 4 LENGTH 5".
std::string DescribeTftpPacket(std::string_view bytes) {
    const std::string strLength = std::to_string(bytes.size());
    if (bytes.size() < 2) {
        return "LENGTH " + strLength;
    }
    const std::uint16_t uOpcode = WordAt(bytes, 0);
    if (uOpcode == OP_RRQ || uOpcode == OP_WRQ) {
        const std::string_view name = TextAt(bytes, 2);
        // The mode begins after the two opcode bytes, the name and the name's closing 0.
        const std::string_view mode = TextAt(bytes, 3 + name.size());
        std::string strText =
            (uOpcode == OP_RRQ ? "RRQ " : "WRQ ") + std::string(name) + " " + std::string(mode);
        for (const std::string& strOption : RequestOptions(bytes)) {
            strText += " " + strOption;
        }
        return strText;
    }
    if (bytes.size() >= 4 && uOpcode == OP_DATA) {
        return "DATA " + std::to_string(WordAt(bytes, 2)) + " " + std::to_string(bytes.size() - 4);
    }
    if (bytes.size() == 4 && uOpcode == OP_ACK) {
        return "ACK " + std::to_string(WordAt(bytes, 2));
    }
    if (bytes.size() >= 4 && uOpcode == OP_ERROR) {
        return "ERROR " + std::to_string(WordAt(bytes, 2)) + " " + std::string(TextAt(bytes, 4));
    }
    return "OPCODE " + std::to_string(uOpcode) + " LENGTH " + strLength;
}

CFakeTftpServer::CFakeTftpServer(IEventLoop& loop, std::function<std::uint64_t()> fnNowMs)
    : m_loop(loop), m_fnNowMs(std::move(fnNowMs)) {
    // OnSocketReadable does not say which socket is meant, so the transfer socket has an owner
    // object of its own that leads back here.
    m_transferOwner.pServer = this;
}

CFakeTftpServer::~CFakeTftpServer() {
    StopRetransmission();
    // The timer callbacks hold raw pointers to these entries, so the timers must go before the
    // vector frees them.
    for (const auto& pPending : m_vecPending) {
        m_loop.KillTimer(pPending->uTimer);
    }
    CloseTransferSocket();
    if (m_hListen != INVALID_SOCKET_HANDLE) {
        m_loop.UnwatchSocket(m_hListen);
    }
    CloseSocket(m_hListen);
    CloseSocket(m_hOtherPort);
    CloseSocket(m_hOtherAddress);
}

bool CFakeTftpServer::Start() {
    return Start("127.0.0.1", 0);
}

bool CFakeTftpServer::Start(const char* pszAddress, std::uint16_t uPort) {
    m_strAddress = pszAddress;
    // Each handle is overwritten without closing an earlier one, so Start is meant to run once.
    // After a partial failure, the sockets that did open stay held until the destructor.
    m_hListen = BindUdpSocket(pszAddress, uPort, &m_uListenPort);
    m_hOtherPort = BindUdpSocket(pszAddress, 0, nullptr);
    m_hOtherAddress = BindUdpSocket("127.0.0.2", 0, nullptr);
    return m_hListen != INVALID_SOCKET_HANDLE && m_hOtherPort != INVALID_SOCKET_HANDLE &&
           m_hOtherAddress != INVALID_SOCKET_HANDLE && m_loop.WatchSocket(m_hListen, this);
}

void CFakeTftpServer::AddFile(const std::string& strName, std::string strContents) {
    // A second call with the same name replaces the contents. Blocks are cut from the map entry as
    // they are sent, so a change during a transfer shows in its later blocks.
    m_mapFiles[strName] = std::move(strContents);
}

void CFakeTftpServer::SetRetransmission(std::uint32_t uAfterMs, unsigned nTimes) {
    // A zero in either value turns retransmission off from the next restart of the timer.
    m_uRetransmitMs = uAfterMs;
    m_nMaxRetransmits = nTimes;
}

void CFakeTftpServer::AddRule(CFakeRule rule) {
    m_vecRules.push_back(std::move(rule));
}

std::vector<std::string> CFakeTftpServer::Transcript() const {
    std::vector<std::string> vecLines;
    for (const CFakePacket& packet : m_vecPackets) {
        vecLines.push_back(std::to_string(packet.uTimeMs) + " " +
                           DescribeTftpPacket(packet.strBytes));
    }
    return vecLines;
}

std::string CFakeTftpServer::Uploaded(const std::string& strName) const {
    const auto it = m_mapUploads.find(strName);
    return it == m_mapUploads.end() ? std::string() : it->second;
}

void CFakeTftpServer::OnSocketReadable() {
    Receive(m_hListen, true);
}

void CFakeTftpServer::CSocketOwner::OnSocketReadable() {
    // Reads the handle at the time of the call, because each request replaces the transfer socket.
    pServer->Receive(pServer->m_hTransfer, false);
}

void CFakeTftpServer::Receive(SocketHandle hSocket, bool bListen) {
    CIpv4Endpoint from;
    const long nReceived = SystemSocketApi().RecvFrom(hSocket, m_vecReceiveBuffer.data(),
                                                      m_vecReceiveBuffer.size(), from);
    // An oversized datagram is discarded before it is recorded, so it neither appears in the
    // transcript nor uses up a packet number.
    if (nReceived < 0 ||
        (m_uLargestDatagram != 0 && static_cast<std::size_t>(nReceived) > m_uLargestDatagram)) {
        return;
    }
    const std::string strPacket(m_vecReceiveBuffer.data(), static_cast<std::size_t>(nReceived));
    // Runs before the rule lookup, so the hook can still add a rule for this very request. It also
    // runs for requests that are then dropped.
    if (bListen && m_fnRequestHook) {
        m_fnRequestHook();
    }
    m_vecPackets.push_back({m_fnNowMs(), strPacket, from.uPort, bListen});
    // Counted after the push, so the first packet is 1. Dropped packets count too. If several
    // rules name the same number, the one added first wins.
    const unsigned nPacket = static_cast<unsigned>(m_vecPackets.size());
    const auto itRule =
        std::find_if(m_vecRules.begin(), m_vecRules.end(),
                     [nPacket](const CFakeRule& rule) { return rule.nPacket == nPacket; });
    const CFakeRule rule =
        itRule != m_vecRules.end() ? *itRule : CFakeRule{nPacket, FakeReply::Answer};
    // Returns before any transfer state changes, so a client's resend of a dropped packet is
    // handled as if it were the first copy.
    if (m_bSilent || rule.eReply == FakeReply::Drop) {
        return;
    }
    if (rule.eReply == FakeReply::GoSilent) {
        m_bSilent = true;
        return;
    }
    if (bListen) {
        m_client = from;
    }
    // Copied before the answer functions overwrite it. With AnswerStale on the ACK of block 1,
    // DATA 2 goes out and then DATA 1 again.
    const CAnswer vecPrevious = m_vecLastAnswer;
    // Worked out even when the rule withholds it, so the state still moves on. With SendInstead on
    // DATA 1 the block is stored, and a resent DATA 1 draws ACK 1 without being stored twice.
    const CAnswer vecAnswer = bListen ? AnswerRequest(strPacket) : AnswerTransfer(strPacket);
    std::vector<std::pair<std::string, FakeSource>> vecOut;
    const auto answer = [&](const CAnswer& vecDatagrams) {
        for (const std::string& strDatagram : vecDatagrams) {
            vecOut.emplace_back(strDatagram, FakeSource::TransferPort);
        }
    };
    switch (rule.eReply) {
        case FakeReply::SendBefore:
            vecOut.emplace_back(rule.strDatagram, rule.eSource);
            answer(vecAnswer);
            break;
        case FakeReply::SendInstead:
            vecOut.emplace_back(rule.strDatagram, rule.eSource);
            break;
        case FakeReply::AnswerTwice:
            answer(vecAnswer);
            answer(vecAnswer);
            break;
        case FakeReply::AnswerStale:
            answer(vecAnswer);
            answer(vecPrevious);
            break;
        default:
            answer(vecAnswer);
            break;
    }
    // A rule's delay replaces the general one rather than adding to it; a rule delay of 0 means
    // the general delay applies.
    Send(std::move(vecOut), rule.uDelayMs != 0 ? rule.uDelayMs : m_uAnswerDelayMs);
}

CFakeTftpServer::CAnswer CFakeTftpServer::AnswerRequest(const std::string& strPacket) {
    if (strPacket.size() < 4) {
        return {};
    }
    const std::uint16_t uOpcode = WordAt(strPacket, 0);
    // Opened before the request is judged, so errors too come from a new transfer port. This also
    // closes the socket of the previous transfer.
    OpenTransferSocket();
    StopRetransmission();
    m_strName = std::string(TextAt(strPacket, 2));
    m_nBlock = 0;
    m_bLastSent = false;
    m_uBlockSize = 512;
    m_uWindowSize = 1;
    m_nAcked = 0;
    m_nUnacked = 0;
    m_nLastAcked = 0;
    m_bGapAcked = false;
    m_vecLastAnswer.clear();
    const std::vector<std::string> vecOptions = RequestOptions(strPacket);
    const bool bFound = uOpcode != OP_RRQ || m_mapFiles.count(m_strName) != 0;
    // Tested before the file lookup, so a refused request for a missing file gets ERROR 8, not
    // ERROR 1. Both error paths return before the timer starts, so errors are not retransmitted.
    if (m_eOptionPolicy == FakeOptionPolicy::RefuseEvery ||
        (!vecOptions.empty() && m_eOptionPolicy == FakeOptionPolicy::Refuse)) {
        m_vecLastAnswer = {TftpError(ERROR_OPTIONS, "Options not supported")};
        return m_vecLastAnswer;
    }
    m_bUpload = uOpcode == OP_WRQ;
    if (!bFound) {
        m_vecLastAnswer = {TftpError(1, "File not found")};
        return m_vecLastAnswer;
    }
    if (!vecOptions.empty() && m_eOptionPolicy != FakeOptionPolicy::Ignore) {
        m_vecLastAnswer = AnswerOptions(uOpcode, vecOptions);
    } else if (uOpcode == OP_WRQ) {
        // Creates the entry or empties an earlier upload of the same name, so uploads do not run
        // together.
        m_mapUploads[m_strName].clear();
        m_vecLastAnswer = {TftpAck(0)};
    } else if (uOpcode == OP_RRQ) {
        m_vecLastAnswer = {NextDataBlock()};
    }
    if (!m_vecLastAnswer.empty()) {
        RestartRetransmission();
    }
    return m_vecLastAnswer;
}

// The OACK: each option asked in its order, with its granted value.
CFakeTftpServer::CAnswer CFakeTftpServer::AnswerOptions(
    std::uint16_t uOpcode, const std::vector<std::string>& vecOptions) {
    // Added only to the value written in the OACK. Under GrantLarger, a request for blksize 1428
    // is answered with 1429 while the server goes on using 1428.
    const unsigned long long uMore = m_eOptionPolicy == FakeOptionPolicy::GrantLarger ? 1 : 0;
    std::string strOack = Word(OP_OACK);
    for (std::size_t i = 0; i + 1 < vecOptions.size(); i += 2) {
        const std::string strName = Lower(vecOptions[i]);
        unsigned long long uValue = std::stoull(vecOptions[i + 1]);
        if (strName == "blksize") {
            uValue = std::min<unsigned long long>(uValue, m_uMaxBlockSize);
            m_uBlockSize = static_cast<std::size_t>(uValue);
        } else if (strName == "windowsize") {
            m_uWindowSize = static_cast<std::uint16_t>(uValue);
        } else if (strName == "tsize" && uOpcode == OP_RRQ) {
            // A read asks for the size, so the file's own size replaces the value sent; for a
            // write, the client's value is echoed.
            uValue = m_mapFiles[m_strName].size();
        } else if (strName != "tsize") {
            // Options not known here are left out of the OACK, which is how TFTP declines them.
            continue;
        }
        strOack += strName + '\0' + std::to_string(uValue + uMore) + '\0';
    }
    if (m_eOptionPolicy == FakeOptionPolicy::GrantExtra) {
        // The explicit length keeps the embedded zeros: 7 + 1 + 1 + 1 = 10. The literal is split
        // because "\05" would be read as one octal escape.
        strOack += std::string(
            "timeout\0"
            "5\0",
            10);
    }
    if (uOpcode == OP_WRQ) {
        m_mapUploads[m_strName].clear();
    }
    // m_nBlock is still 0 here, so an upload goes on with DATA 1, and a download waits for ACK 0
    // before NextDataBlock sends block 1.
    return {strOack};
}

// Follows RFC 1350: a repeated DATA is acknowledged again, a repeated ACK draws nothing. With a
// window, RFC 7440.
CFakeTftpServer::CAnswer CFakeTftpServer::AnswerTransfer(const std::string& strPacket) {
    if (strPacket.size() < 4) {
        return {};
    }
    const std::uint16_t uOpcode = WordAt(strPacket, 0);
    const std::uint16_t nBlock = WordAt(strPacket, 2);
    CAnswer vecAnswer;
    if (m_uWindowSize > 1 && m_bUpload && uOpcode == OP_DATA) {
        vecAnswer = AnswerWindowedData(nBlock, strPacket);
    } else if (m_uWindowSize > 1 && !m_bUpload && uOpcode == OP_ACK) {
        vecAnswer = AnswerWindowedAck(nBlock);
    } else if (m_bUpload && uOpcode == OP_DATA &&
               nBlock == static_cast<std::uint16_t>(m_nBlock + 1)) {
        // Stored only when the block is next in order. The cast in the condition turns 65535 + 1
        // into 0, so the numbering can wrap.
        m_mapUploads[m_strName] += strPacket.substr(4);
        m_nBlock = nBlock;
        vecAnswer = {TftpAck(nBlock)};
        RestartRetransmission();
    } else if (m_bUpload && uOpcode == OP_DATA && nBlock == m_nBlock) {
        vecAnswer = {TftpAck(nBlock)};
    } else if (!m_bUpload && uOpcode == OP_ACK && nBlock == m_nBlock && !m_bLastSent) {
        // Sending raises m_nBlock, so a repeated ACK no longer matches: once ACK 1 has drawn DATA
        // 2, another ACK 1 fits no branch.
        vecAnswer = {NextDataBlock()};
        RestartRetransmission();
    } else if (!m_bUpload && uOpcode == OP_ACK && nBlock == m_nBlock) {
        StopRetransmission();
    }
    // A packet that draws nothing leaves the earlier answer in place for the retransmission timer.
    if (!vecAnswer.empty()) {
        m_vecLastAnswer = vecAnswer;
    }
    return vecAnswer;
}

// Takes the next block in order, acknowledges each window and the short block; a block ahead (a
// gap) or one already acknowledged draws the ACK of the last block in order, once until the next
// block in order.
CFakeTftpServer::CAnswer CFakeTftpServer::AnswerWindowedData(std::uint16_t nBlock,
                                                             const std::string& strPacket) {
    if (nBlock != static_cast<std::uint16_t>(m_nBlock + 1)) {
        // With a window of 4, block 4 acknowledged and 5 and 6 taken, a repeated 5 is ignored,
        // while a repeated 4 draws ACK 6.
        if (m_bGapAcked || (nBlock <= m_nBlock && nBlock > m_nLastAcked)) {
            return {};
        }
        m_bGapAcked = true;
        // The sender starts a new window after the block acknowledged here, so the count starts
        // again with it.
        m_nUnacked = 0;
        m_nLastAcked = m_nBlock;
        return {TftpAck(m_nBlock)};
    }
    m_mapUploads[m_strName] += strPacket.substr(4);
    m_nBlock = nBlock;
    m_bGapAcked = false;
    RestartRetransmission();
    // With a window of 4, blocks 1 to 3 draw nothing and block 4 draws ACK 4. A short block, even
    // an empty one, is acknowledged at once because no more will follow to fill the window.
    if (strPacket.size() - 4 < m_uBlockSize || ++m_nUnacked >= m_uWindowSize) {
        m_nUnacked = 0;
        m_nLastAcked = nBlock;
        return {TftpAck(nBlock)};
    }
    return {};
}

// An ACK of a block of the window sent moves the window on to the block after it; the ACK of the
// short block ends the transfer. A repeated ACK sends nothing: answering each copy of an ACK
// would double every window from then on.
CFakeTftpServer::CAnswer CFakeTftpServer::AnswerWindowedAck(std::uint16_t nBlock) {
    // ACK 0 answers the OACK while m_nAcked is also 0, so the test for repeats would reject it.
    // Once the first window is out, m_nBlock is above 0 and another ACK 0 is ignored.
    const bool bFirst = nBlock == 0 && m_nBlock == 0;
    if ((nBlock <= m_nAcked && !bFirst) || nBlock > m_nBlock) {
        return {};
    }
    m_nAcked = nBlock;
    if (m_bLastSent && nBlock == m_nBlock) {
        StopRetransmission();
        return {};
    }
    // Goes back to the acknowledged block: if 1 to 4 were sent and ACK 2 arrives, the next window
    // is 3 to 6. m_bLastSent is cleared because the short block may have to go out again.
    m_nBlock = nBlock;
    m_bLastSent = false;
    CAnswer vecWindow;
    while (vecWindow.size() < m_uWindowSize && !m_bLastSent) {
        vecWindow.push_back(NextDataBlock());
    }
    RestartRetransmission();
    return vecWindow;
}

std::string CFakeTftpServer::NextDataBlock() {
    ++m_nBlock;
    const std::string& strFile = m_mapFiles[m_strName];
    // The offset comes from the block number, not a running position, which lets AnswerWindowedAck
    // go back. Block 3 of 512 bytes starts at 1024. For a 1024-byte file that is the end, so block
    // 3 is empty and, being short, marks the end of the file.
    const std::size_t uOffset = std::min<std::size_t>(
        strFile.size(),
        static_cast<std::size_t>(static_cast<std::uint16_t>(m_nBlock - 1)) * m_uBlockSize);
    const std::string strData = strFile.substr(uOffset, m_uBlockSize);
    m_bLastSent = strData.size() < m_uBlockSize;
    return TftpData(m_nBlock, strData);
}

void CFakeTftpServer::OpenTransferSocket() {
    CloseTransferSocket();
    const std::string& strAddress =
        m_strTransferAddress.empty() ? m_strAddress : m_strTransferAddress;
    m_hTransfer = BindUdpSocket(strAddress.c_str(), 0, &m_uTransferPort);
    if (m_hTransfer != INVALID_SOCKET_HANDLE) {
        m_loop.WatchSocket(m_hTransfer, &m_transferOwner);
    }
}

void CFakeTftpServer::CloseTransferSocket() {
    if (m_hTransfer != INVALID_SOCKET_HANDLE) {
        // Must come first, because CloseSocket resets the handle that the loop needs here.
        m_loop.UnwatchSocket(m_hTransfer);
        CloseSocket(m_hTransfer);
    }
}

void CFakeTftpServer::Send(std::vector<std::pair<std::string, FakeSource>> vecDatagrams,
                           std::uint32_t uDelayMs) {
    if (uDelayMs == 0) {
        for (const auto& [strDatagram, eSource] : vecDatagrams) {
            SendNow(strDatagram, eSource);
        }
        return;
    }
    // Held by pointer so that its address stays the same when m_vecPending grows; the timer
    // callback keeps that address.
    auto pPending = std::make_unique<CPendingSend>();
    pPending->pServer = this;
    pPending->vecDatagrams = std::move(vecDatagrams);
    pPending->uTimer = m_loop.SetTimer(uDelayMs, TimerKind::OneShot,
                                       [pDue = pPending.get()] { SendPending(pDue); });
    m_vecPending.push_back(std::move(pPending));
}

void CFakeTftpServer::SendPending(const CPendingSend* pPending) {
    // Taken out first, because the erase below frees pPending while the server is still in use.
    // The erase has to stay the last step.
    CFakeTftpServer* pServer = pPending->pServer;
    for (const auto& [strDatagram, eSource] : pPending->vecDatagrams) {
        pServer->SendNow(strDatagram, eSource);
    }
    std::erase_if(pServer->m_vecPending, [pPending](const std::unique_ptr<CPendingSend>& p) {
        return p.get() == pPending;
    });
}

void CFakeTftpServer::RestartRetransmission() {
    StopRetransmission();
    if (m_uRetransmitMs != 0 && m_nMaxRetransmits != 0) {
        // Each restart clears the count, so the limit applies to resends in a row, not to the
        // whole transfer.
        m_nRetransmits = 0;
        m_uRetransmitTimer =
            m_loop.SetTimer(m_uRetransmitMs, TimerKind::Periodic, [this] { Retransmit(); });
    }
}

void CFakeTftpServer::StopRetransmission() {
    m_loop.KillTimer(m_uRetransmitTimer);
    m_uRetransmitTimer = NO_TIMER;
}

void CFakeTftpServer::Retransmit() {
    // Stops the timer but still sends this time, so a limit of 3 gives exactly three resends.
    if (++m_nRetransmits >= m_nMaxRetransmits) {
        StopRetransmission();
    }
    // A windowed receiver that hears nothing more tells where it stands: the ACK of its last
    // block in order, which its last answer may no longer be.
    if (m_bUpload && m_uWindowSize > 1 && m_nBlock != 0) {
        // With a window of 4 and blocks 1 to 6 taken in order, the last answer is ACK 4 but this
        // sends ACK 6.
        SendNow(TftpAck(m_nBlock), FakeSource::TransferPort);
        return;
    }
    for (const std::string& strDatagram : m_vecLastAnswer) {
        SendNow(strDatagram, FakeSource::TransferPort);
    }
}

void CFakeTftpServer::SendNow(const std::string& strDatagram, FakeSource eSource) {
    // Socket and client are looked up at the moment of sending, so a delayed datagram uses
    // whatever transfer is current when its timer fires.
    const SocketHandle hSocket = eSource == FakeSource::TransferPort ? m_hTransfer
                                 : eSource == FakeSource::OtherPort  ? m_hOtherPort
                                                                     : m_hOtherAddress;
    SystemSocketApi().SendTo(hSocket, strDatagram.data(), strDatagram.size(), m_client);
}
