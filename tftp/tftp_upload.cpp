#include <algorithm>
#include <cstring>
#include <utility>

#include "image/path_name.h"
#include "tftp/tftp_protocol.h"
#include "tftp/tftp_session.h"

void CTftpSession::StartUpload(const CIpv4Endpoint& server, const char* pszPath,
                               UpgradeFileType eType, bool bPackage, ITftpOwner* pOwner) {
    if (!bPackage) {
        StartSend(server, pszPath, LastPathComponent(pszPath), pOwner);
        return;
    }
    BeginTransfer(pOwner);
    m_imageServer = server;
    // The job stands before the first report, so that an owner who looks while it is told sees
    // the session preparing.
    m_pPreparation = std::make_unique<CPreparationJob>(
        m_loop, m_files, pszPath, eType, TftpMaxFileSize(m_uBlockSize),
        [this](CPreparedUpgrade&& prepared) { OnImagePrepared(std::move(prepared)); });
    Report(TftpReportCode::PreparingUpgrade);
    Deliver();
}

void CTftpSession::OnImagePrepared(CPreparedUpgrade&& prepared) {
    m_pPreparation.reset();
    if (prepared.IsReady()) {
        SendFile(m_imageServer, prepared.image.Path().c_str(), &prepared.image,
                 prepared.pszRemoteName);
    } else {
        Report(prepared.failure);
    }
    Deliver();
}

void CTftpSession::StartSend(const CIpv4Endpoint& server, const char* pszPath,
                             const char* pszRemote, ITftpOwner* pOwner) {
    BeginTransfer(pOwner);
    SendFile(server, pszPath, nullptr, pszRemote);
    Deliver();
}

void CTftpSession::StartSend(const CIpv4Endpoint& server, const CHeldFile& image,
                             const char* pszRemote, ITftpOwner* pOwner) {
    BeginTransfer(pOwner);
    SendFile(server, image.Path().c_str(), &image, pszRemote);
    Deliver();
}

void CTftpSession::SendFile(const CIpv4Endpoint& server, const char* pszPath,
                            const CHeldFile* pImage, const char* pszRemote) {
    EnsureCapacity(m_pSendBuf, m_uSendCapacity, TFTP_HEADER_SIZE + m_uBlockSize);
    if (OpenFileToSend(pszPath, pImage) && OpenSocket(server)) {
        SendRequest(static_cast<std::uint16_t>(TftpOpcode::Wrq), pszRemote);
    }
}

// Until the server has answered, the limit is that of the largest block the transfer may get.
void CTftpSession::ReportTooLargeToSend() {
    Report(TftpReportCode::TooLargeToSend, {}, {},
           static_cast<std::uint64_t>(TftpMaxFileSize(m_uBlockSize)));
}

// A read of the file being sent, the one at m_strLocalPath, failed.
void CTftpSession::ReportUnreadable(const CFile& file) {
    Report(TftpReportCode::FileNotRead, m_strLocalPath, file.ErrorText());
}

// The size is checked before anything goes on the network: a file that needs more blocks than
// a block number can count would otherwise wrap to block 0 in the middle of the transfer.
bool CTftpSession::OpenFileToSend(const char* pszPath, const CHeldFile* pImage) {
    m_strLocalPath = pszPath;
    auto pFile = std::make_unique<CFile>(m_files);
    const bool bOpened =
        pImage != nullptr ? pFile->Open(*pImage) : pFile->Open(pszPath, CFile::Mode::Read);
    if (!bOpened) {
        NoteOpenFailure(pFile->Error());
        Report(TftpReportCode::FileNotOpened, pszPath, pFile->ErrorText());
        return false;
    }
    const std::int64_t nSize = pFile->Size();
    if (nSize < 0) {
        ReportUnreadable(*pFile);
        return false;
    }
    if (nSize > TftpMaxFileSize(m_uBlockSize)) {
        ReportTooLargeToSend();
        return false;
    }
    m_pFile = std::move(pFile);
    m_nBytesExpected = nSize;
    return true;
}

void CTftpSession::OnAckPacket() {
    const std::uint16_t nAcked = GetTftpWord(m_pRecvBuf.get() + TFTP_OPCODE_SIZE);
    if (m_eState == TransferState::WriteRequested) {
        // ACK 0 answers a request without options, or one whose options the server ignored.
        if (nAcked == 0) {
            StartSending(CTftpGrant{});
        }
        return;
    }
    // The window that goes again leaves the retransmission timer running: an ACK that moves
    // nothing on must not keep the transfer alive.
    if (IsGapAtWindowStart(nAcked)) {
        m_upload.bWindowStartResent = true;
        if (GoBackTo(nAcked)) {
            SendWindow();
        }
        return;
    }
    // A duplicate or stale ACK releases nothing and resends nothing: the timer covers a loss.
    if (nAcked <= m_upload.nAcked || nAcked > m_upload.nSent) {
        return;
    }
    CancelRetransmitTimer();
    m_nRetries = 0;
    m_upload.nAcked = nAcked;
    m_upload.bWindowStartResent = false;
    if (nAcked == m_upload.nFinalBlock) {
        Report(TftpReportCode::UploadComplete, {}, {},
               static_cast<std::uint64_t>(nAcked - 1) * m_uBlockSize + m_upload.uFinalLen);
        return;
    }
    // An ACK inside the window tells that the blocks after it were lost: they go again.
    if (nAcked < m_upload.nSent && !GoBackTo(nAcked)) {
        return;
    }
    ArmRetransmitTimer();
    SendWindow();
}

// In a window, the ACK that opened it coming again while its blocks are out tells that the first of
// them was lost: the receiver acknowledges the last block it has in order when it sees a gap. The
// window goes again at once, but only once for each ACK that moves it on, so that copies of that
// ACK set off no storm. In lock-step such a copy is only a copy, and is ignored as ever.
bool CTftpSession::IsGapAtWindowStart(std::uint16_t nAcked) const {
    return m_uWindowSize > 1 && nAcked == m_upload.nAcked && m_upload.nSent > m_upload.nAcked &&
           !m_upload.bWindowStartResent;
}

// The first answer sets the block size, and with it the largest file that can go: the size is
// checked again now that it is known.
void CTftpSession::StartSending(const CTftpGrant& grant) {
    CancelRetransmitTimer();
    ApplyGrant(grant);
    if (m_nBytesExpected > TftpMaxFileSize(m_uBlockSize)) {
        SendError(TFTP_ERROR_OPTIONS, "File too large for the block size");
        ReportTooLargeToSend();
        return;
    }
    OnFirstAnswer(grant, TransferState::Sending);
    m_nRetries = 0;
    ArmRetransmitTimer();
    SendWindow();
}

// Sends the blocks after m_upload.nSent up to the end of the window after m_upload.nAcked, or of
// the file. One timer covers the whole window; the caller arms it, since only a window that follows
// progress restarts it. false after a final report.
bool CTftpSession::SendWindow() {
    const std::int32_t nWindowEnd = static_cast<std::int32_t>(m_upload.nAcked) + m_uWindowSize;
    while (m_upload.nSent < nWindowEnd &&
           (m_upload.nFinalBlock == 0 || m_upload.nSent < m_upload.nFinalBlock)) {
        if (!SendNextBlock()) {
            return false;
        }
    }
    return true;
}

// false after a final report.
bool CTftpSession::SendNextBlock() {
    if (m_upload.nSent == TFTP_LAST_BLOCK) {
        // Only a file that grew after it was opened gets here.
        ReportTooLargeToSend();
        return false;
    }
    std::uint8_t* pPacket = m_pSendBuf.get();
    PutTftpWord(pPacket, static_cast<std::uint16_t>(TftpOpcode::Data));
    const std::uint16_t nBlock = ++m_upload.nSent;
    PutTftpWord(pPacket + TFTP_OPCODE_SIZE, nBlock);
    const long nRead = m_pFile->Read(pPacket + TFTP_HEADER_SIZE, m_uBlockSize);
    if (nRead < 0) {
        ReportUnreadable(*m_pFile);
        return false;
    }
    if (static_cast<std::size_t>(nRead) < m_uBlockSize) {
        m_upload.nFinalBlock = nBlock;
        m_upload.uFinalLen = static_cast<std::size_t>(nRead);
    }
    m_nSendLen = static_cast<std::int32_t>(TFTP_HEADER_SIZE + static_cast<std::size_t>(nRead));
    if (!SendDataBuffer()) {
        return false;
    }
    if (nBlock == m_upload.nFinalBlock && !m_upload.bFinalSent) {
        m_upload.bFinalSent = true;
        m_upload.uFinalSentMs = m_loop.NowMs();
    }
    m_uBytesTransferred = std::max<std::uint64_t>(
        m_uBytesTransferred,
        static_cast<std::uint64_t>(nBlock - 1) * m_uBlockSize + static_cast<std::uint64_t>(nRead));
    return true;
}

// On an expiry the blocks after the last acknowledged one go again: the one in the buffer when
// it is the only one, else the window read again from the file. false after a final report.
bool CTftpSession::ResendUnacknowledged() {
    m_upload.bWindowStartResent = false;
    if (m_upload.nSent == m_upload.nAcked + 1) {
        return SendDataBuffer();
    }
    return GoBackTo(m_upload.nAcked) && SendWindow();
}

// The DATA packet in the send buffer; false after a final report.
bool CTftpSession::SendDataBuffer() {
    if (m_sockets.SendTo(m_hSocket, m_pSendBuf.get(), m_nSendLen, m_server) != m_nSendLen) {
        Report(TftpReportCode::DataNotSent);
        return false;
    }
    return true;
}

// The next block to send is the one after nBlock, read again from the file: a window is never
// held in memory. false after a final report.
bool CTftpSession::GoBackTo(std::uint16_t nBlock) {
    if (!m_pFile->Seek(static_cast<std::int64_t>(nBlock) *
                       static_cast<std::int64_t>(m_uBlockSize))) {
        ReportUnreadable(*m_pFile);
        return false;
    }
    m_upload.nSent = nBlock;
    return true;
}
