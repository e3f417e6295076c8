#include "tftp/tftp_session.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ipv4_address.h"
#include "tftp/tftp_protocol.h"

namespace {

// The most reports one step makes: the three of a first answer and a final one.
constexpr std::size_t REPORTS_PER_STEP = 4;

// The most datagrams taken from the socket for one notification.
constexpr int DATAGRAMS_PER_NOTIFICATION = 32;

}  // namespace

CTftpSession::CTftpSession(IEventLoop& loop, ISocketApi& sockets, IFileApi& files)
    : m_loop(loop),
      m_sockets(sockets),
      m_files(files),
      m_pSendBuf(std::make_unique<std::uint8_t[]>(TFTP_PACKET_SIZE)),
      m_pRecvBuf(std::make_unique<std::uint8_t[]>(TFTP_PACKET_SIZE)),
      m_uSendCapacity(TFTP_PACKET_SIZE),
      m_uRecvCapacity(TFTP_PACKET_SIZE),
      m_nSendLen(TFTP_PACKET_SIZE),
      m_nRecvLen(TFTP_PACKET_SIZE) {
    m_vecReports.reserve(REPORTS_PER_STEP);
}

CTftpSession::~CTftpSession() {
    EndDeliveries();
    CancelTransfer();
    Reset();
}

void CTftpSession::SetOptions(const CTftpOptions& options) {
    m_options = options;
}

void CTftpSession::SetTolerance(const CTftpTolerance& tolerance) {
    m_tolerance = tolerance;
}

// The one place where the state changes.
void CTftpSession::MoveTo(TransferState eState) {
    m_eState = eState;
}

bool CTftpSession::IsUploading() const {
    return m_eState == TransferState::WriteRequested || m_eState == TransferState::Sending;
}

bool CTftpSession::IsRequesting() const {
    return m_eState == TransferState::WriteRequested || m_eState == TransferState::ReadRequested;
}

// From the request on until the transfer ends, the server may hold part of a file for it.
bool CTftpSession::HasRequestOut() const {
    return m_eState != TransferState::Idle && m_eState != TransferState::Starting;
}

// A start while a transfer still stands (the owner may start the next one from inside a report)
// first ends it silently, so nothing of it leaks into the new one: neither its state nor the
// reports it had yet to deliver.
void CTftpSession::BeginTransfer(ITftpOwner* pOwner) {
    EndDeliveries();
    CancelTransfer();
    Reset();
    m_vecReports.clear();
    m_uReportsDelivered = 0;
    MoveTo(TransferState::Starting);
    m_pOwner = pOwner;
    m_uBytesTransferred = 0;
    m_nBytesExpected = -1;
    m_bLackedDescriptor = false;
    m_asked = m_options;
    m_bBlockSizeFitted = false;
    m_uBlockSize = m_asked.LargestBlockSize();
    m_otherAnswer.reset();
}

// The owner ended the transfer inside a report: every delivery under way stops where it is.
void CTftpSession::EndDeliveries() {
    for (CDelivery* pDelivery = m_pDelivery; pDelivery != nullptr; pDelivery = pDelivery->pOuter) {
        pDelivery->bEnded = true;
    }
    m_pDelivery = nullptr;
}

void CTftpSession::EnsureCapacity(std::unique_ptr<std::uint8_t[]>& pBuffer, std::size_t& uCapacity,
                                  std::size_t uNeeded) {
    if (uNeeded > uCapacity) {
        pBuffer = std::make_unique<std::uint8_t[]>(uNeeded);
        uCapacity = uNeeded;
    }
}

void CTftpSession::NoteOpenFailure(int nError) {
    m_bLackedDescriptor = nError == EMFILE || nError == ENFILE;
}

bool CTftpSession::OpenSocket(const CIpv4Endpoint& server) {
    Report(TftpReportCode::StartingSession);
    m_server = server;
    m_uServerPort = server.uPort;
    if (!WatchNewSocket()) {
        return false;
    }
    FitBlockSizeToRoute();
    return true;
}

bool CTftpSession::WatchNewSocket() {
    m_hSocket = m_sockets.Open();
    if (m_hSocket == INVALID_SOCKET_HANDLE) {
        NoteOpenFailure(m_sockets.LastError());
        Report(TftpReportCode::SocketNotCreated);
        return false;
    }
    if (!m_loop.WatchSocket(m_hSocket, this)) {
        Report(TftpReportCode::NotificationNotSetUp);
        return false;
    }
    return true;
}

// The largest block that crosses the route to this server whole is asked for as any other size.
void CTftpSession::FitBlockSizeToRoute() {
    if (!m_asked.bBlockSizeFitsRoute) {
        return;
    }
    m_asked.bBlockSizeFitsRoute = false;
    m_asked.uBlockSize = AutoBlockSize(m_sockets.RouteMtu(m_server.uAddress));
    m_bBlockSizeFitted = true;
    m_uBlockSize = m_asked.LargestBlockSize();
}

bool CTftpSession::SendRequest(std::uint16_t nOpcode, const char* pszName) {
    const std::size_t uNameLen = std::strlen(pszName);
    if (uNameLen > TFTP_MAX_REMOTE_NAME) {
        Report(TftpReportCode::RemoteNameTooLong, {}, {}, TFTP_MAX_REMOTE_NAME);
        return false;
    }
    m_strRemote = pszName;
    std::uint8_t request[TFTP_OPTION_REQUEST_SIZE];
    PutTftpWord(request, nOpcode);
    std::uint8_t* pName = request + TFTP_OPCODE_SIZE;
    std::memcpy(pName, pszName, uNameLen + 1);
    std::uint8_t* pMode = pName + uNameLen + 1;
    std::memcpy(pMode, TFTP_MODE.data(), TFTP_MODE.size());
    pMode[TFTP_MODE.size()] = 0;
    std::size_t uLength = static_cast<std::size_t>(pMode + TFTP_MODE.size() + 1 - request);
    const bool bRead = nOpcode == static_cast<std::uint16_t>(TftpOpcode::Rrq);
    if (m_asked.AnyAsked()) {
        // A download asks for the size with 0, an upload tells its own.
        uLength += AppendTftpOptions(request + uLength, m_asked, bRead ? 0 : m_nBytesExpected);
    }
    if (m_sockets.SendTo(m_hSocket, request, uLength, m_server) != static_cast<long>(uLength)) {
        Report(TftpReportCode::RequestNotSent);
        return false;
    }
    MoveTo(bRead ? TransferState::ReadRequested : TransferState::WriteRequested);
    ArmRetransmitTimer();
    return true;
}

// The owner ends a transfer under way: the server hears of it at once, rather than at its own
// time-out, and can drop what it has received. Until the server has answered, the ERROR goes to
// the port that took the request: a server that answers from that port, as gateways of a fleet
// may, can drop the transfer it may have begun; any other takes no notice.
void CTftpSession::CancelTransfer() {
    if (HasRequestOut()) {
        SendErrorTo(m_server, TFTP_ERROR_UNDEFINED, TRANSFER_CANCELLED_TEXT);
    }
}

// In lock-step, a download's first block is its first DATA, an upload's the ACK of block 1.
bool CTftpSession::NoBlockAnswered() const {
    return (m_eState == TransferState::Sending && m_upload.nAcked == 0) ||
           m_eState == TransferState::OptionsAcknowledged;
}

// A path that drops datagrams as large as the block (fragments lost on the way, a server's receive
// buffer smaller than the block) lets no block through at all, where smaller ones would go. A block
// size that was fitted to the route is then asked again smaller: the common path's, then none.
// false when that does not apply, and the transfer has stalled.
bool CTftpSession::AskForSmallerBlocks() {
    if (!m_bBlockSizeFitted || !NoBlockAnswered() || m_uBlockSize <= TFTP_BLOCK_SIZE) {
        return false;
    }
    const std::uint64_t uTried = m_uBlockSize;
    SendErrorTo(m_server, TFTP_ERROR_UNDEFINED, TRANSFER_CANCELLED_TEXT);
    const bool bPlain = uTried <= TFTP_COMMON_PATH_BLOCK_SIZE;
    m_asked.uBlockSize = bPlain ? 0 : TFTP_COMMON_PATH_BLOCK_SIZE;
    if (bPlain) {
        Report(TftpReportCode::AskingPlainBlocks, {}, {}, uTried);
    } else {
        Report(TftpReportCode::AskingSmallerBlocks, {}, {}, uTried, m_asked.uBlockSize);
    }
    AskAgain();
    return true;
}

// The same request again, as at the start, from a new socket, so that nothing the server sends for
// the abandoned transfer is taken for an answer to the new one.
void CTftpSession::AskAgain() {
    const bool bUpload = IsUploading();
    m_loop.KillTimer(m_uProgressTimer);
    m_uProgressTimer = NO_TIMER;
    m_loop.UnwatchSocket(m_hSocket);
    m_sockets.Close(m_hSocket);
    m_hSocket = INVALID_SOCKET_HANDLE;
    MoveTo(TransferState::Starting);
    m_server.uPort = m_uServerPort;
    m_nRetries = 0;
    m_upload = {};
    m_download = {};
    m_uBlockSize = m_asked.LargestBlockSize();
    m_uWindowSize = 1;
    if (bUpload && !m_pFile->Seek(0)) {
        ReportUnreadable(*m_pFile);
        return;
    }
    if (!bUpload) {
        m_nBytesExpected = -1;
    }
    if (WatchNewSocket()) {
        SendRequest(static_cast<std::uint16_t>(bUpload ? TftpOpcode::Wrq : TftpOpcode::Rrq),
                    m_strRemote.c_str());
    }
}

// The outcome of the send is not looked at: the transfer ends whether the server hears of it or
// not.
void CTftpSession::SendErrorTo(const CIpv4Endpoint& to, std::uint16_t nCode, const char* pszText) {
    std::uint8_t packet[TFTP_HEADER_SIZE + 64];
    const std::size_t uTextLen =
        std::min(std::strlen(pszText), sizeof packet - TFTP_HEADER_SIZE - 1);
    PutTftpWord(packet, static_cast<std::uint16_t>(TftpOpcode::Error));
    PutTftpWord(packet + TFTP_OPCODE_SIZE, nCode);
    std::memcpy(packet + TFTP_HEADER_SIZE, pszText, uTextLen);
    packet[TFTP_HEADER_SIZE + uTextLen] = 0;
    m_sockets.SendTo(m_hSocket, packet, TFTP_HEADER_SIZE + uTextLen + 1, to);
}

void CTftpSession::Reset() {
    if (m_hSocket != INVALID_SOCKET_HANDLE) {
        m_loop.UnwatchSocket(m_hSocket);
        m_sockets.Close(m_hSocket);
        m_hSocket = INVALID_SOCKET_HANDLE;
    }
    m_pPreparation.reset();
    MoveTo(TransferState::Idle);
    KeepPartialFile();
    m_loop.KillTimer(m_uRetransmitTimer);
    m_uRetransmitTimer = NO_TIMER;
    m_loop.KillTimer(m_uProgressTimer);
    m_uProgressTimer = NO_TIMER;
    m_nRetries = 0;
    m_pFile.reset();
    m_nSendLen = 0;
    m_nRecvLen = 0;
    m_uBlockSize = TFTP_BLOCK_SIZE;
    m_uWindowSize = 1;
    m_upload = {};
    m_download = {};
}

void CTftpSession::Report(TftpReportCode eCode, std::string_view name, std::string_view reason,
                          std::uint64_t uValue, std::uint64_t uLimit) {
    Report(CTftpReport(eCode, std::string(name), std::string(reason), uValue, uLimit));
}

// The report is whole before a reset, which closes the file whose error text it may carry.
void CTftpSession::Report(CTftpReport report) {
    if (report.Kind() == TftpReportKind::Final) {
        Reset();
    }
    m_vecReports.push_back(std::move(report));
}

// The owner may destroy the session or start another transfer inside any report: it then ends
// the delivery (EndDeliveries), whose frame lives on the stack, and nothing more is read from the
// session. A report is taken out of the list before it is delivered, so that it stays valid for
// the whole call whatever the owner does meanwhile.
bool CTftpSession::Deliver() {
    CDelivery delivery{m_pDelivery, false};
    m_pDelivery = &delivery;
    while (m_uReportsDelivered < m_vecReports.size()) {
        const CTftpReport report = std::move(m_vecReports[m_uReportsDelivered++]);
        if (m_pOwner != nullptr) {
            m_pOwner->OnTftpStatus(report);
        }
        if (delivery.bEnded) {
            return false;
        }
    }
    m_vecReports.clear();
    m_uReportsDelivered = 0;
    m_pDelivery = delivery.pOuter;
    return m_eState != TransferState::Idle;
}

// The datagrams of a window arrive together: taking those already waiting saves a wait for each,
// and a bound leaves the loop's other sockets and timers their turn. Each datagram's reports reach
// the owner before the next is taken, and none is taken once the transfer has ended.
void CTftpSession::OnSocketReadable() {
    if (m_hSocket == INVALID_SOCKET_HANDLE) {
        return;
    }
    for (int nTaken = 0; nTaken < DATAGRAMS_PER_NOTIFICATION; ++nTaken) {
        const bool bTaken = ReceivePacket();
        if (!Deliver() || !bTaken) {
            return;
        }
    }
}

// false when no datagram was waiting or the socket failed.
bool CTftpSession::ReceivePacket() {
    CIpv4Endpoint from;
    const long nReceived = m_sockets.RecvFrom(m_hSocket, m_pRecvBuf.get(), m_uRecvCapacity, from);
    if (nReceived < 0) {
        const int nError = m_sockets.LastError();
        // A notification may be spurious: finding no datagram is no failure. An oversized
        // datagram ends the transfer only when the server sent it; anyone else's is a stray.
        if (nError == EAGAIN || nError == EWOULDBLOCK) {
            return false;
        }
        if (nError == EMSGSIZE && !IsFromServer(from)) {
            return true;
        }
        if (nError == EMSGSIZE) {
            ReportDatagramTooLarge();
            return false;
        }
        Report(TftpReportCode::ReceiveFailed, {}, {}, static_cast<std::uint64_t>(nError));
        return false;
    }
    m_nRecvLen = static_cast<std::int32_t>(nReceived);
    m_uRecvPort = from.uPort;
    // A datagram too short to carry an opcode is not TFTP, and DATA or ACK without a block
    // number cannot be matched to a block: both are dropped like strays.
    if (m_nRecvLen < 2 || (!IsFromServer(from) && !TakeOtherAddress(from))) {
        return true;
    }
    DispatchPacket();
    return true;
}

// The socket layer tells only that the datagram did not fit the buffer, which holds the largest
// block the transfer may get.
void CTftpSession::ReportDatagramTooLarge() {
    Report(TftpReportCode::DatagramTooLarge, {}, {}, m_uRecvCapacity, m_uBlockSize);
}

// The direction of the transfer decides here, and only here, what a DATA or an ACK means: the
// handlers of each direction see only their own. A datagram meant for the other direction is not
// taken alike in both: an ACK ends a download, while a DATA in an upload is a stray, unless it
// answers the write request (RejectDataInUpload).
void CTftpSession::DispatchPacket() {
    const std::uint16_t nOpcode = GetTftpWord(m_pRecvBuf.get());
    const bool bHasBlock = m_nRecvLen >= static_cast<std::int32_t>(TFTP_HEADER_SIZE);
    switch (static_cast<TftpOpcode>(nOpcode)) {
        case TftpOpcode::Data:
            if (bHasBlock && IsUploading()) {
                RejectDataInUpload();
            } else if (bHasBlock) {
                OnDataPacket();
            }
            return;
        case TftpOpcode::Ack:
            if (bHasBlock && !IsUploading()) {
                Report(TftpReportCode::UnexpectedAck);
            } else if (bHasBlock) {
                OnAckPacket();
            }
            return;
        case TftpOpcode::Error: {
            const char* pszText =
                reinterpret_cast<const char*>(m_pRecvBuf.get()) + TFTP_HEADER_SIZE;
            const std::size_t uMax = bHasBlock ? m_nRecvLen - TFTP_HEADER_SIZE : 0;
            const std::size_t uTextLen = strnlen(pszText, uMax);
            if (bHasBlock && m_asked.AnyAsked() && IsRequesting() &&
                GetTftpWord(m_pRecvBuf.get() + TFTP_OPCODE_SIZE) == TFTP_ERROR_OPTIONS) {
                AskWithoutOptions(std::string_view(pszText, uTextLen));
                return;
            }
            Report(TftpReportCode::RemoteError, std::string_view(pszText, uTextLen));
            return;
        }
        case TftpOpcode::Oack:
            // Without options asked, an OACK is as unknown as it is to a plain client.
            if (m_asked.AnyAsked()) {
                OnOackPacket();
                return;
            }
            [[fallthrough]];
        default:
            Report(TftpReportCode::UnknownPacket, {}, {}, nOpcode);
            return;
    }
}

// The server answers from a port of its own, which the first answer fixes (OnFirstAnswer); until
// then any port of its address may be it.
bool CTftpSession::IsFromServer(const CIpv4Endpoint& from) const {
    return from.uAddress == m_server.uAddress && (IsRequesting() || from.uPort == m_server.uPort);
}

// A server with several addresses may answer the request from another one. Such an answer is
// ignored as a stranger's, and named should the request time out, unless the tolerance lets the
// first one stand for the server. Once an answer was taken, every other address is a stranger.
bool CTftpSession::TakeOtherAddress(const CIpv4Endpoint& from) {
    if (!IsRequesting()) {
        return false;
    }
    if (m_tolerance.bAcceptOtherAddress) {
        m_server.uAddress = from.uAddress;
        return true;
    }
    if (!m_otherAnswer) {
        m_otherAnswer = from;
    }
    return false;
}

void CTftpSession::ReportNoAnswer() {
    if (!m_otherAnswer) {
        Report(TftpReportCode::TimeoutConnecting);
        return;
    }
    Report(TftpReportCode::AnsweredFromOtherAddress, FormatDottedIPv4(m_server.uAddress),
           FormatDottedIPv4(m_otherAnswer->uAddress), m_otherAnswer->uPort);
}

// Only the answer that the transfer goes on with fixes the server's port: a stray that is dropped
// must not capture the transfer.
void CTftpSession::OnFirstAnswer(const CTftpGrant& grant, TransferState eNext) {
    m_server.uPort = m_uRecvPort;
    Report(TftpReportCode::Connected, FormatDottedIPv4(m_server.uAddress), {}, m_server.uPort);
    if (m_asked.AnyAsked()) {
        Report(DescribeTftpGrant(grant));
    }
    Report(TftpReportCode::TransferringData);
    MoveTo(eNext);
    m_uProgressTimer =
        m_loop.SetTimer(TFTP_PROGRESS_MS, TimerKind::Periodic, [this] { OnProgressTimer(); });
}

// Once the last block is out, the expiry that would end a stalled transfer waits for the rest of
// the final wait instead, and none comes after the final wait.
void CTftpSession::ArmRetransmitTimer() {
    std::uint32_t uDelayMs = TFTP_RETRANSMIT_MS;
    if (IsAwaitingFinalAck()) {
        const std::uint32_t uLeftMs = FinalWaitLeft();
        uDelayMs = m_nRetries + 1 < TFTP_MAX_RETRIES ? std::min(uDelayMs, uLeftMs) : uLeftMs;
    }
    m_loop.KillTimer(m_uRetransmitTimer);
    m_uRetransmitTimer =
        m_loop.SetTimer(uDelayMs, TimerKind::OneShot, [this] { OnRetransmitTimer(); });
}

void CTftpSession::CancelRetransmitTimer() {
    m_loop.KillTimer(m_uRetransmitTimer);
    m_uRetransmitTimer = NO_TIMER;
}

void CTftpSession::OnRetransmitTimer() {
    m_uRetransmitTimer = NO_TIMER;
    Retransmit();
    Deliver();
}

void CTftpSession::Retransmit() {
    if (IsRequesting()) {
        ReportNoAnswer();
        return;
    }
    if (IsAwaitingFinalAck()) {
        OnFinalAckTimer();
        return;
    }
    if (++m_nRetries >= TFTP_MAX_RETRIES) {
        if (!AskForSmallerBlocks()) {
            Report(TftpReportCode::TimeoutTransferring);
        }
        return;
    }
    if (IsUploading() && !ResendUnacknowledged()) {
        return;
    }
    // A lock-step server sends its last DATA again by itself; a windowed one may be waiting for
    // the ACK of a window whose end was lost.
    if (!IsUploading() && m_uWindowSize > 1) {
        SendAck(static_cast<std::uint16_t>(m_download.nExpected - 1));
    }
    ArmRetransmitTimer();
}

bool CTftpSession::IsAwaitingFinalAck() const {
    return m_eState == TransferState::Sending && m_upload.bFinalSent;
}

std::uint32_t CTftpSession::FinalWaitLeft() const {
    const std::uint64_t uWaitedMs = m_loop.NowMs() - m_upload.uFinalSentMs;
    return uWaitedMs >= m_tolerance.uFinalWaitMs
               ? 0
               : static_cast<std::uint32_t>(m_tolerance.uFinalWaitMs - uWaitedMs);
}

// Many gateways write their flash before they acknowledge the last block, and RFC 1350 allows that
// this ACK never comes. The blocks not yet acknowledged go again as often as any block would; an
// ACK that has not come when the final wait is over leaves the upload unconfirmed, which is told
// apart from a stall: every byte went out, and sending the image again could flash it twice.
void CTftpSession::OnFinalAckTimer() {
    if (FinalWaitLeft() == 0) {
        Report(TftpReportCode::LastBlockUnconfirmed, {}, {},
               static_cast<std::uint64_t>(m_nBytesExpected));
        return;
    }
    if (++m_nRetries < TFTP_MAX_RETRIES && !ResendUnacknowledged()) {
        return;
    }
    ArmRetransmitTimer();
}

void CTftpSession::OnProgressTimer() {
    Report(TftpReportCode::ProgressTick);
    Deliver();
}
