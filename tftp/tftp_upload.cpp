#include <cstring>

#include "image/path_name.h"
#include "tftp/tftp_protocol.h"
#include "tftp/tftp_session.h"
#include "tftp/upgrade_preparation.h"

void CTftpSession::StartUpload(const char* pszHost, const char* pszPath, UpgradeFileType eType,
                               bool bPackage, ITftpOwner* hOwner) {
    if (!bPackage) {
        StartSend(pszHost, pszPath, LastPathComponent(pszPath), hOwner);
        return;
    }
    BeginTransfer(hOwner);
    if (!ReportProgress("%s", PREPARING_UPGRADE_TEXT)) {
        return;
    }
    const CPreparedUpgrade prepared = PrepareUpgrade(pszPath, eType, m_files);
    if (!prepared.IsReady()) {
        ReportFailure("%s", prepared.strFailure.c_str());
        return;
    }
    SendFile(pszHost, prepared.strImagePath.c_str(), prepared.pszRemoteName);
}

void CTftpSession::StartSend(const char* pszHost, const char* pszPath, const char* pszRemote,
                             ITftpOwner* hOwner) {
    BeginTransfer(hOwner);
    SendFile(pszHost, pszPath, pszRemote);
}

void CTftpSession::SendFile(const char* pszHost, const char* pszPath, const char* pszRemote) {
    if (!OpenFileToSend(pszPath) || !OpenSocket(pszHost) ||
        !SendRequest(static_cast<std::uint16_t>(TftpOpcode::Wrq), pszRemote)) {
        return;
    }
    m_nMode = TransferMode::Uploading;
}

void CTftpSession::ReportTooLargeToSend() {
    ReportFailure(TOO_LARGE_TO_SEND_FORMAT, static_cast<long long>(TFTP_MAX_FILE_SIZE));
}

// The size is checked before anything goes on the network: a file that needs more blocks than
// a block number can count would otherwise wrap to block 0 in the middle of the transfer.
bool CTftpSession::OpenFileToSend(const char* pszPath) {
    m_strLocalPath = pszPath;
    auto pFile = std::make_unique<CFile>(m_files);
    if (!pFile->Open(pszPath, CFile::Mode::Read)) {
        ReportFailure("Unable to open file %s: %s.\r\n", pszPath, pFile->ErrorText());
        return false;
    }
    const std::int64_t nSize = pFile->Size();
    if (nSize < 0) {
        ReportFailure("Unable to read file %s: %s.\r\n", pszPath, pFile->ErrorText());
        return false;
    }
    if (nSize > TFTP_MAX_FILE_SIZE) {
        ReportTooLargeToSend();
        return false;
    }
    m_pFile = std::move(pFile);
    m_nBytesExpected = nSize;
    return true;
}

void CTftpSession::OnAckPacket() {
    if (m_nMode != TransferMode::Uploading) {
        ReportFailure("Unexpected ACK packet received from TFTP server.\r\n");
        return;
    }
    // A duplicate or stale ACK releases nothing and resends nothing: the timer covers a loss.
    const std::uint16_t nAcked = GetTftpWord(m_pRecvBuf.get() + TFTP_OPCODE_SIZE);
    if (nAcked != m_nBlock) {
        return;
    }
    CancelRetransmitTimer();
    if (nAcked == 0 && !OnFirstAnswer()) {
        return;
    }
    m_nRetries = 0;
    if (nAcked == 0 || m_nSendLen == static_cast<std::int32_t>(TFTP_PACKET_SIZE)) {
        SendNextBlock();
        return;
    }
    ReportSuccess("File upload complete. Bytes sent: %d\r\n",
                  (m_nBlock - 1) * static_cast<int>(TFTP_BLOCK_SIZE) +
                      (m_nSendLen - static_cast<int>(TFTP_HEADER_SIZE)));
}

void CTftpSession::SendNextBlock() {
    if (m_nBlock == TFTP_LAST_BLOCK) {
        // Only a file that grew after it was opened gets here.
        ReportTooLargeToSend();
        return;
    }
    std::uint8_t* pPacket = m_pSendBuf.get();
    PutTftpWord(pPacket, static_cast<std::uint16_t>(TftpOpcode::Data));
    ++m_nBlock;
    PutTftpWord(pPacket + TFTP_OPCODE_SIZE, m_nBlock);
    const long nRead = m_pFile->Read(pPacket + TFTP_HEADER_SIZE, TFTP_BLOCK_SIZE);
    if (nRead < 0) {
        ReportFailure("Unable to read file %s: %s.\r\n", m_strLocalPath.c_str(),
                      m_pFile->ErrorText());
        return;
    }
    m_nSendLen = static_cast<std::int32_t>(TFTP_HEADER_SIZE + nRead);
    if (m_sockets.SendTo(m_hSocket, pPacket, m_nSendLen, m_addrServer) != m_nSendLen) {
        ReportFailure("Unable to send data buffer on socket.\r\n");
        return;
    }
    m_uBytesTransferred += static_cast<std::uint64_t>(nRead);
    ArmRetransmitTimer();
}
