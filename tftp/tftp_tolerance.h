#pragma once

#include <cstdint>

// How long the ACK of an upload's last block is awaited. Many gateways write their flash before
// they acknowledge the last block, which takes them longer than the retransmission period, and
// RFC 1350 itself allows that this ACK never comes; a peer such as tftp-hpa waits 25 s.
inline constexpr std::uint32_t TFTP_FINAL_WAIT_MS = 60000;

// What the session lets a server do beyond the strict protocol. The defaults are those of the
// dialogs.
struct CTftpTolerance {
    // From the first sending of an upload's last block, how long its ACK is awaited. The block
    // goes again as every block does; an ACK that never comes ends the upload as unconfirmed,
    // which is told apart from a transfer that stalled.
    std::uint32_t uFinalWaitMs = TFTP_FINAL_WAIT_MS;
    // A server with several addresses may answer from another one than the request went to. By
    // default such an answer is ignored, as a stranger's would be, and named when the request
    // times out; with this set, the first answer's address stands for the rest of the transfer.
    bool bAcceptOtherAddress = false;
};
