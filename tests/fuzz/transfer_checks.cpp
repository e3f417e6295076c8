/*
 * Rebuilds the bytes of a transfer from the recorded traffic alone, so that the fuzzer can compare
 * them with the file and the session's own count. A download is followed through the
 * acknowledgements the session sends, an upload through its DATA packets. Both walk the record in
 * order and trap on a broken sequence.
 */
#include "tests/fuzz/transfer_checks.h"

#include "tftp/tftp_protocol.h"

namespace {

// BlockOf and PayloadOf check no length, so a datagram has to pass here before they read it.
bool IsPacket(const CTraffic& traffic, TftpOpcode eOpcode) {
    return traffic.vecBytes.size() >= TFTP_HEADER_SIZE &&
           GetTftpWord(traffic.vecBytes.data()) == static_cast<std::uint16_t>(eOpcode);
}

std::uint16_t BlockOf(const CTraffic& traffic) {
    return GetTftpWord(traffic.vecBytes.data() + 2);
}

std::string PayloadOf(const CTraffic& traffic) {
    return std::string(traffic.vecBytes.begin() + TFTP_HEADER_SIZE, traffic.vecBytes.end());
}

bool SamePeer(const CIpv4Endpoint& a, const CIpv4Endpoint& b) {
    return a == b;
}

// The datagram behind the first acknowledgement of a block: the one just taken in, which must be
// that block, from the server, and from the port of the blocks before it.
void CheckAcknowledged(const CTraffic* pData, const CTraffic& ack, std::uint32_t uServerAddress,
                       const CTraffic* pFirstData) {
    if (pData == nullptr || !IsPacket(*pData, TftpOpcode::Data) ||
        BlockOf(*pData) != BlockOf(ack) || pData->peer.uAddress != uServerAddress ||
        !SamePeer(ack.peer, pData->peer) ||
        (pFirstData != nullptr && !SamePeer(pFirstData->peer, pData->peer))) {
        __builtin_trap();
    }
}

}  // namespace

CCarried AcceptedDownload(const std::vector<CTraffic>& vecTraffic, std::uint32_t uServerAddress) {
    CCarried accepted;
    // Starting at 0 passes over an acknowledgement of block 0, the answer to an OACK.
    std::uint16_t uLastAcked = 0;
    const CTraffic* pReceived = nullptr;
    const CTraffic* pFirstData = nullptr;
    for (const CTraffic& traffic : vecTraffic) {
        if (!traffic.bSent) {
            // Only the latest datagram is kept, so a first acknowledgement that follows anything
            // but its own block traps.
            pReceived = &traffic;
            continue;
        }
        // A repeated acknowledgement of a block already accepted answers a duplicate.
        if (!IsPacket(traffic, TftpOpcode::Ack) || BlockOf(traffic) <= uLastAcked) {
            continue;
        }
        if (accepted.bEnded || BlockOf(traffic) != uLastAcked + 1) {
            __builtin_trap();
        }
        CheckAcknowledged(pReceived, traffic, uServerAddress, pFirstData);
        pFirstData = pFirstData != nullptr ? pFirstData : pReceived;
        const std::string strPayload = PayloadOf(*pReceived);
        accepted.strBytes += strPayload;
        // A file of 1024 bytes needs blocks of 512, 512 and 0 bytes: the empty one ends it.
        accepted.bEnded = strPayload.size() < TFTP_BLOCK_SIZE;
        uLastAcked = BlockOf(traffic);
    }
    return accepted;
}

CCarried SentUpload(const std::vector<CTraffic>& vecTraffic) {
    std::vector<std::string> vecBlocks;
    for (const CTraffic& traffic : vecTraffic) {
        if (!traffic.bSent || !IsPacket(traffic, TftpOpcode::Data)) {
            continue;
        }
        const std::size_t uBlock = BlockOf(traffic);
        // With two blocks held, block 3 is new, 1 and 2 must repeat the same bytes, and 0 or 4
        // traps.
        if (uBlock == vecBlocks.size() + 1) {
            vecBlocks.push_back(PayloadOf(traffic));
        } else if (uBlock == 0 || uBlock > vecBlocks.size() ||
                   vecBlocks[uBlock - 1] != PayloadOf(traffic)) {
            __builtin_trap();
        }
    }
    CCarried sent;
    for (const std::string& strBlock : vecBlocks) {
        // A short block may only be the last one; with no blocks at all, bEnded stays false.
        if (sent.bEnded) {
            __builtin_trap();
        }
        sent.strBytes += strBlock;
        sent.bEnded = strBlock.size() < TFTP_BLOCK_SIZE;
    }
    return sent;
}
