#include <optional>
#include <string>

#include "tftp/tftp_option_negotiation.h"
#include "tftp/tftp_protocol.h"
#include "tftp/tftp_session.h"

// The session's side of option negotiation: the OACK, the refusal of options, and what a grant
// sets for the transfer.

// A server that does not take options answers ERROR 8; the same request without them gets the
// plain transfer that it does take. Asked once only, so two refusals end the transfer.
void CTftpSession::AskWithoutOptions(std::string_view remoteText) {
    m_asked = {};
    CancelRetransmitTimer();
    Report(TftpReportCode::AskingWithoutOptions, remoteText);
    SendRequest(static_cast<std::uint16_t>(IsUploading() ? TftpOpcode::Wrq : TftpOpcode::Rrq),
                m_strRemote.c_str());
}

void CTftpSession::OnOackPacket() {
    if (!IsRequesting()) {
        // Our ACK 0 was lost and the server acknowledges the options again; an upload's DATA
        // timer covers the same loss. The answer leaves the retransmission timer running: a
        // server that only ever repeats its OACK is given up like a silent one.
        if (m_eState == TransferState::OptionsAcknowledged) {
            SendAck(0);
        }
        return;
    }
    CTftpGrant grant;
    const std::optional<CTftpReport> refusal =
        ReadTftpOack(m_pRecvBuf.get() + TFTP_OPCODE_SIZE,
                     static_cast<std::size_t>(m_nRecvLen) - TFTP_OPCODE_SIZE, m_asked, &grant);
    if (refusal) {
        SendError(TFTP_ERROR_OPTIONS, "Options not accepted");
        Report(*refusal);
        return;
    }
    if (IsUploading()) {
        StartSending(grant);
        return;
    }
    CancelRetransmitTimer();
    ApplyGrant(grant);
    m_download.nExpected = 1;
    OnFirstAnswer(grant, TransferState::OptionsAcknowledged);
    SendAck(0);
    ArmRetransmitTimer();
}

void CTftpSession::ApplyGrant(const CTftpGrant& grant) {
    m_uBlockSize = grant.BlockSize();
    m_uWindowSize = grant.WindowSize();
    if (!IsUploading() && grant.options.bTransferSize) {
        m_nBytesExpected = grant.nTransferSize;
    }
}

// Goes to the port that the datagram just received came from: the server's transfer port, which is
// not yet fixed for the answers that are refused.
void CTftpSession::SendError(std::uint16_t nCode, const char* pszText) {
    SendErrorTo({m_server.uAddress, m_uRecvPort}, nCode, pszText);
}
