#include "tests/support/fake_tftp_server.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "tests/support/udp_bind.h"

namespace {

constexpr std::uint16_t OP_RRQ = 1;
constexpr std::uint16_t OP_WRQ = 2;
constexpr std::uint16_t OP_DATA = 3;
constexpr std::uint16_t OP_ACK = 4;
constexpr std::uint16_t OP_ERROR = 5;
constexpr std::size_t BLOCK_SIZE = 512;

std::string Word(std::uint16_t uValue) {
    return {static_cast<char>(uValue >> 8), static_cast<char>(uValue & 0xFF)};
}

std::uint16_t WordAt(std::string_view bytes, std::size_t uOffset) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[uOffset]) << 8 |
                                      static_cast<std::uint8_t>(bytes[uOffset + 1]));
}

// The 0-terminated text that begins at uOffset, or the rest of the bytes when no 0 follows.
std::string_view TextAt(std::string_view bytes, std::size_t uOffset) {
    if (uOffset >= bytes.size()) {
        return {};
    }
    const std::string_view rest = bytes.substr(uOffset);
    return rest.substr(0, rest.find('\0'));
}

void CloseSocket(int& hSocket) {
    if (hSocket >= 0) {
        close(hSocket);
        hSocket = -1;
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

std::string DescribeTftpPacket(std::string_view bytes) {
    const std::string strLength = std::to_string(bytes.size());
    if (bytes.size() < 2) {
        return "LENGTH " + strLength;
    }
    const std::uint16_t uOpcode = WordAt(bytes, 0);
    if (uOpcode == OP_RRQ || uOpcode == OP_WRQ) {
        const std::string_view name = TextAt(bytes, 2);
        const std::string_view mode = TextAt(bytes, 3 + name.size());
        return (uOpcode == OP_RRQ ? "RRQ " : "WRQ ") + std::string(name) + " " + std::string(mode);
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
    m_transferOwner.pServer = this;
}

CFakeTftpServer::~CFakeTftpServer() {
    StopRetransmission();
    for (const auto& pPending : m_vecPending) {
        m_loop.KillTimer(pPending->uTimer);
    }
    CloseTransferSocket();
    if (m_hListen >= 0) {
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
    m_hListen = BindUdpSocket(pszAddress, uPort, &m_uListenPort);
    m_hOtherPort = BindUdpSocket(pszAddress, 0, nullptr);
    m_hOtherAddress = BindUdpSocket("127.0.0.2", 0, nullptr);
    return m_hListen >= 0 && m_hOtherPort >= 0 && m_hOtherAddress >= 0 &&
           m_loop.WatchSocket(m_hListen, this);
}

void CFakeTftpServer::AddFile(const std::string& strName, std::string strContents) {
    m_mapFiles[strName] = std::move(strContents);
}

void CFakeTftpServer::SetRetransmission(std::uint32_t uAfterMs, unsigned nTimes) {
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

void CFakeTftpServer::OnTftpSocket(std::uint32_t /*lParam*/) {
    Receive(m_hListen, true);
}

void CFakeTftpServer::CSocketOwner::OnTftpSocket(std::uint32_t /*lParam*/) {
    pServer->Receive(pServer->m_hTransfer, false);
}

void CFakeTftpServer::Receive(int hSocket, bool bListen) {
    char buffer[2048];
    sockaddr_in addrFrom{};
    socklen_t uLength = sizeof addrFrom;
    const ssize_t nReceived = recvfrom(hSocket, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr*>(&addrFrom), &uLength);
    if (nReceived < 0) {
        return;
    }
    const std::string strPacket(buffer, static_cast<std::size_t>(nReceived));
    m_vecPackets.push_back({m_fnNowMs(), strPacket, ntohs(addrFrom.sin_port), bListen});
    const unsigned nPacket = static_cast<unsigned>(m_vecPackets.size());
    const auto itRule =
        std::find_if(m_vecRules.begin(), m_vecRules.end(),
                     [nPacket](const CFakeRule& rule) { return rule.nPacket == nPacket; });
    const CFakeRule rule =
        itRule != m_vecRules.end() ? *itRule : CFakeRule{nPacket, FakeReply::Answer};
    if (m_bSilent || rule.eReply == FakeReply::Drop) {
        return;
    }
    if (rule.eReply == FakeReply::GoSilent) {
        m_bSilent = true;
        return;
    }
    if (bListen) {
        m_addrClient = addrFrom;
    }
    const std::string strPrevious = m_strLastAnswer;
    const std::string strAnswer = bListen ? AnswerRequest(strPacket) : AnswerTransfer(strPacket);
    std::vector<std::pair<std::string, FakeSource>> vecOut;
    const auto answer = [&](const std::string& strDatagram) {
        if (!strDatagram.empty()) {
            vecOut.emplace_back(strDatagram, FakeSource::TransferPort);
        }
    };
    switch (rule.eReply) {
        case FakeReply::SendBefore:
            vecOut.emplace_back(rule.strDatagram, rule.eSource);
            answer(strAnswer);
            break;
        case FakeReply::SendInstead:
            vecOut.emplace_back(rule.strDatagram, rule.eSource);
            break;
        case FakeReply::AnswerTwice:
            answer(strAnswer);
            answer(strAnswer);
            break;
        case FakeReply::AnswerStale:
            answer(strAnswer);
            answer(strPrevious);
            break;
        default:
            answer(strAnswer);
            break;
    }
    Send(std::move(vecOut), rule.uDelayMs != 0 ? rule.uDelayMs : m_uAnswerDelayMs);
}

std::string CFakeTftpServer::AnswerRequest(const std::string& strPacket) {
    if (strPacket.size() < 4) {
        return {};
    }
    const std::uint16_t uOpcode = WordAt(strPacket, 0);
    OpenTransferSocket();
    StopRetransmission();
    m_strName = std::string(TextAt(strPacket, 2));
    m_nBlock = 0;
    m_bLastSent = false;
    m_strLastAnswer.clear();
    if (uOpcode == OP_WRQ) {
        m_bUpload = true;
        m_mapUploads[m_strName].clear();
        m_strLastAnswer = TftpAck(0);
        RestartRetransmission();
    } else if (uOpcode == OP_RRQ && m_mapFiles.count(m_strName) != 0) {
        m_bUpload = false;
        m_strLastAnswer = NextDataBlock();
        RestartRetransmission();
    } else if (uOpcode == OP_RRQ) {
        m_bUpload = false;
        m_strLastAnswer = TftpError(1, "File not found");
    }
    return m_strLastAnswer;
}

// Follows RFC 1350: a repeated DATA is acknowledged again, a repeated ACK draws nothing.
std::string CFakeTftpServer::AnswerTransfer(const std::string& strPacket) {
    if (strPacket.size() < 4) {
        return {};
    }
    const std::uint16_t uOpcode = WordAt(strPacket, 0);
    const std::uint16_t nBlock = WordAt(strPacket, 2);
    std::string strAnswer;
    if (m_bUpload && uOpcode == OP_DATA && nBlock == static_cast<std::uint16_t>(m_nBlock + 1)) {
        m_mapUploads[m_strName] += strPacket.substr(4);
        m_nBlock = nBlock;
        strAnswer = TftpAck(nBlock);
        RestartRetransmission();
    } else if (m_bUpload && uOpcode == OP_DATA && nBlock == m_nBlock) {
        strAnswer = TftpAck(nBlock);
    } else if (!m_bUpload && uOpcode == OP_ACK && nBlock == m_nBlock && !m_bLastSent) {
        strAnswer = NextDataBlock();
        RestartRetransmission();
    } else if (!m_bUpload && uOpcode == OP_ACK && nBlock == m_nBlock) {
        StopRetransmission();
    }
    if (!strAnswer.empty()) {
        m_strLastAnswer = strAnswer;
    }
    return strAnswer;
}

std::string CFakeTftpServer::NextDataBlock() {
    ++m_nBlock;
    const std::string& strFile = m_mapFiles[m_strName];
    const std::size_t uOffset = std::min(strFile.size(), (m_nBlock - 1U) * BLOCK_SIZE);
    const std::string strData = strFile.substr(uOffset, BLOCK_SIZE);
    m_bLastSent = strData.size() < BLOCK_SIZE;
    return TftpData(m_nBlock, strData);
}

void CFakeTftpServer::OpenTransferSocket() {
    CloseTransferSocket();
    m_hTransfer = BindUdpSocket(m_strAddress.c_str(), 0, &m_uTransferPort);
    if (m_hTransfer >= 0) {
        m_loop.WatchSocket(m_hTransfer, &m_transferOwner);
    }
}

void CFakeTftpServer::CloseTransferSocket() {
    if (m_hTransfer >= 0) {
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
    auto pPending = std::make_unique<CPendingSend>();
    pPending->pServer = this;
    pPending->vecDatagrams = std::move(vecDatagrams);
    pPending->uTimer = m_loop.SetTimer(uDelayMs, TimerKind::OneShot, PendingSendProc,
                                       reinterpret_cast<std::uintptr_t>(pPending.get()));
    m_vecPending.push_back(std::move(pPending));
}

void CFakeTftpServer::PendingSendProc(TimerId /*uTimerId*/, std::uintptr_t dwUser) {
    auto* pPending = reinterpret_cast<CPendingSend*>(dwUser);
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
        m_nRetransmits = 0;
        m_uRetransmitTimer = m_loop.SetTimer(m_uRetransmitMs, TimerKind::Periodic, RetransmitProc,
                                             reinterpret_cast<std::uintptr_t>(this));
    }
}

void CFakeTftpServer::StopRetransmission() {
    m_loop.KillTimer(m_uRetransmitTimer);
    m_uRetransmitTimer = NO_TIMER;
}

void CFakeTftpServer::RetransmitProc(TimerId /*uTimerId*/, std::uintptr_t dwUser) {
    auto* pServer = reinterpret_cast<CFakeTftpServer*>(dwUser);
    if (++pServer->m_nRetransmits >= pServer->m_nMaxRetransmits) {
        pServer->StopRetransmission();
    }
    pServer->SendNow(pServer->m_strLastAnswer, FakeSource::TransferPort);
}

void CFakeTftpServer::SendNow(const std::string& strDatagram, FakeSource eSource) {
    const int hSocket = eSource == FakeSource::TransferPort ? m_hTransfer
                        : eSource == FakeSource::OtherPort  ? m_hOtherPort
                                                            : m_hOtherAddress;
    sendto(hSocket, strDatagram.data(), strDatagram.size(), 0,
           reinterpret_cast<const sockaddr*>(&m_addrClient), sizeof m_addrClient);
}
