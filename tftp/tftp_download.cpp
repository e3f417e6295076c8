#include <cerrno>
#include <cstdio>
#include <cstring>

#include "image/path_name.h"
#include "platform/file_checks.h"
#include "platform/file_moves.h"
#include "platform/replacing_file.h"
#include "tftp/tftp_protocol.h"
#include "tftp/tftp_session.h"

void CTftpSession::StartDownload(const CIpv4Endpoint& server, const char* pszRemote,
                                 const char* pszLocalDir, ITftpOwner* pOwner) {
    BeginTransfer(pOwner);
    EnsureCapacity(m_pRecvBuf, m_uRecvCapacity, TFTP_HEADER_SIZE + m_uBlockSize);
    if (pszLocalDir != nullptr) {
        m_strLocalPath = JoinPath(pszLocalDir, LastPathComponent(pszRemote));
    } else {
        m_strLocalPath = pszRemote;
    }
    if (OpenSocket(server)) {
        SendRequest(static_cast<std::uint16_t>(TftpOpcode::Rrq), pszRemote);
    }
    Deliver();
}

// A server that answers a write request with data took it for a read: nothing it will do is what
// the upload waits for, and the upload ends at once with what it sent. A DATA later in an upload
// is a stray.
void CTftpSession::RejectDataInUpload() {
    if (m_eState == TransferState::WriteRequested) {
        SendError(TFTP_ERROR_ILLEGAL_OPERATION, "Write request answered with DATA");
        Report(TftpReportCode::UnexpectedData);
    }
}

void CTftpSession::OnDataPacket() {
    // The local file is touched only once the server has answered with data, so a refused
    // request leaves an existing file of the same name as it was. DATA as the first answer tells
    // that the server took no options: the transfer is a plain one.
    if (m_eState != TransferState::Receiving) {
        const bool bFirstAnswer = m_eState == TransferState::ReadRequested;
        if (bFirstAnswer) {
            ApplyGrant(CTftpGrant{});
        }
        m_download.nExpected = 1;
        if (!CreateLocalFile()) {
            return;
        }
        if (bFirstAnswer) {
            OnFirstAnswer(CTftpGrant{}, TransferState::Receiving);
        } else {
            MoveTo(TransferState::Receiving);
        }
    }
    const std::uint16_t nBlock = GetTftpWord(m_pRecvBuf.get() + TFTP_OPCODE_SIZE);
    const std::size_t uDataLen = static_cast<std::size_t>(m_nRecvLen) - TFTP_HEADER_SIZE;
    if (uDataLen > m_uBlockSize) {
        FailDownload(TFTP_ERROR_ILLEGAL_OPERATION, "Block larger than the block size",
                     TftpReportCode::BlockTooLarge, {}, {}, uDataLen, m_uBlockSize);
        return;
    }
    if (nBlock != m_download.nExpected) {
        OnBlockOutOfOrder(nBlock);
        return;
    }
    if (nBlock == TFTP_LAST_BLOCK && uDataLen == m_uBlockSize) {
        // The next block number would wrap to 0.
        FailDownload(TFTP_ERROR_DISK_FULL, "File too large for the block numbers",
                     TftpReportCode::TooLargeToReceive, {}, {},
                     static_cast<std::uint64_t>(TftpMaxFileSize(m_uBlockSize)));
        return;
    }
    const bool bLast = uDataLen < m_uBlockSize;
    if (!IsWithinAnnouncedSize(uDataLen, bLast)) {
        return;
    }
    CancelRetransmitTimer();
    CFile& file = m_pReceived->File();
    if (!file.Write(m_pRecvBuf.get() + TFTP_HEADER_SIZE, uDataLen)) {
        const bool bFull = file.Error() == ENOSPC;
        FailDownload(bFull ? TFTP_ERROR_DISK_FULL : TFTP_ERROR_UNDEFINED,
                     bFull ? "Disk full" : "Unable to write the file",
                     TftpReportCode::FileNotWritten, m_strLocalPath, file.ErrorText());
        return;
    }
    m_uBytesTransferred += uDataLen;
    ++m_download.nExpected;
    m_download.bGapAcked = false;
    // A window ends with its last block or with the file; the server waits for its ACK.
    if (bLast || ++m_download.nUnacked >= m_uWindowSize) {
        SendAck(nBlock);
    }
    // Only a new block in order starts the count of silent stretches again: a server that makes
    // good each loss however late goes on, one that never moves on is given up.
    m_nRetries = 0;
    ArmRetransmitTimer();
    if (bLast) {
        FinishDownload(nBlock, uDataLen);
    }
}

// A block that is not the next one is never written.
void CTftpSession::OnBlockOutOfOrder(std::uint16_t nBlock) {
    if (m_uWindowSize == 1) {
        // The server sends a block again when our ACK of it was lost: acknowledging it again
        // lets the transfer go on. Like every answer to a repeat, it leaves the retransmission
        // timer running, so that repeats alone never keep a transfer alive.
        if (m_download.nExpected > 1 && nBlock == m_download.nExpected - 1) {
            SendAck(nBlock);
        }
        return;
    }
    // A block ahead is a gap; a block that was acknowledged already tells that the server missed
    // that ACK. Either is answered with the ACK of the last block in order, once until the next
    // block in order. A copy of a block that came after the last ACK calls for none: the server
    // sent it again on an ACK of ours that it has, and acknowledging the copy would make it send
    // again what is already on its way.
    const bool bAhead = nBlock > m_download.nExpected;
    if (!m_download.bGapAcked && (bAhead || nBlock <= m_download.nLastAcked)) {
        m_download.bGapAcked = true;
        SendAck(static_cast<std::uint16_t>(m_download.nExpected - 1));
    }
}

// A download that fails on its own side tells the server, which would otherwise send its block
// again until a time-out of its own; as with a cancel, whether the ERROR arrives is not looked at.
void CTftpSession::FailDownload(std::uint16_t nError, const char* pszError, TftpReportCode eCode,
                                std::string_view name, std::string_view reason,
                                std::uint64_t uValue, std::uint64_t uLimit) {
    SendError(nError, pszError);
    Report(eCode, name, reason, uValue, uLimit);
}

// The blocks go to a new file of the download's own (CReplacingFile), created beside the local
// path as NAME.part.tmp or under a free name after it, exclusively, so that no link standing there
// is ever written through. Only that file ever takes a name: the local path's once the last block
// has come, NAME.part when the download fails (KeepPartialFile). Two downloads of one name into one
// folder thus never move each other's bytes, and a failed download never harms the file of that
// name. What an earlier download kept in NAME.part is outdone from the first block on, as the new
// file would replace it anyway.
bool CTftpSession::CreateLocalFile() {
    const std::string strPartial = PartialPath();
    if (!MayPutFileAt(m_strLocalPath) || !MayPutFileAt(strPartial)) {
        return false;
    }
    RemoveFile(strPartial.c_str());
    auto pReceived = std::make_unique<CReplacingFile>(m_strLocalPath, m_files);
    if (!pReceived->Create(strPartial)) {
        FailDownload(TFTP_ERROR_UNDEFINED, "Unable to create the file",
                     TftpReportCode::FileNotCreated, strPartial, pReceived->File().ErrorText());
        return false;
    }
    m_pReceived = std::move(pReceived);
    return true;
}

// A folder, a pipe or a device at either name of a download is never replaced.
bool CTftpSession::MayPutFileAt(const std::string& strPath) {
    const char* pszRefusal = ReplacementRefusal(strPath.c_str());
    if (pszRefusal != nullptr) {
        FailDownload(TFTP_ERROR_UNDEFINED, "Unable to create the file",
                     TftpReportCode::FileNotCreated, strPath, pszRefusal);
        return false;
    }
    return true;
}

void CTftpSession::FinishDownload(std::uint16_t nLastBlock, std::size_t uLastLen) {
    if (!m_pReceived->Close()) {
        Report(TftpReportCode::FileNotWritten, m_strLocalPath, m_pReceived->File().ErrorText());
        return;
    }
    if (!HasAnnouncedSize()) {
        return;
    }
    if (!m_pReceived->Commit()) {
        Report(TftpReportCode::FileNotCreated, m_strLocalPath, std::strerror(errno));
        return;
    }
    Report(TftpReportCode::DownloadComplete, {}, {},
           static_cast<std::uint64_t>(nLastBlock - 1) * m_uBlockSize + uLastLen);
}

// In octet mode a granted tsize is the exact size of the file. A server that sends more than it
// announced is stopped at the first full block beyond it, unwritten, so that it cannot fill the
// disk; the short block that ends the file is left to HasAnnouncedSize, which knows the whole size.
bool CTftpSession::IsWithinAnnouncedSize(std::size_t uDataLen, bool bLast) {
    const std::uint64_t uReceived = m_uBytesTransferred + uDataLen;
    if (m_nBytesExpected < 0 || bLast ||
        uReceived <= static_cast<std::uint64_t>(m_nBytesExpected)) {
        return true;
    }
    FailDownload(TFTP_ERROR_DISK_FULL, "More than the size announced",
                 TftpReportCode::MoreThanAnnounced, {}, {}, uReceived,
                 static_cast<std::uint64_t>(m_nBytesExpected));
    return false;
}

// A download whose size differs from the granted tsize is cut short or padded: it keeps NAME.part
// and never takes the name.
bool CTftpSession::HasAnnouncedSize() {
    if (m_nBytesExpected < 0 ||
        m_uBytesTransferred == static_cast<std::uint64_t>(m_nBytesExpected)) {
        return true;
    }
    Report(TftpReportCode::OtherThanAnnounced, {}, {}, m_uBytesTransferred,
           static_cast<std::uint64_t>(m_nBytesExpected));
    return false;
}

// What a download that failed or was ended had received takes NAME.part, in place of an older
// one; where even that fails, it keeps the free name it was written under, so that nothing
// received is lost.
void CTftpSession::KeepPartialFile() {
    if (m_pReceived) {
        m_pReceived->KeepAs(PartialPath());
        m_pReceived.reset();
    }
}

std::string CTftpSession::PartialPath() const {
    return m_strLocalPath + PARTIAL_FILE_SUFFIX;
}

// The outcome of the send is not looked at: a lost ACK is a lost packet, and the retransmission
// timer covers both. The caller arms that timer when the ACK marks progress.
void CTftpSession::SendAck(std::uint16_t nBlock) {
    std::uint8_t ack[TFTP_HEADER_SIZE];
    PutTftpWord(ack, static_cast<std::uint16_t>(TftpOpcode::Ack));
    PutTftpWord(ack + TFTP_OPCODE_SIZE, nBlock);
    m_sockets.SendTo(m_hSocket, ack, sizeof ack, m_server);
    m_download.nUnacked = 0;
    m_download.nLastAcked = nBlock;
}
