#include "tftp/tftp_options.h"

#include <algorithm>

namespace {

// What a DATA datagram carries in front of its block on the wire: the IPv4 header without
// options, the UDP header, and TFTP's opcode and block number.
constexpr std::uint32_t DATA_OVERHEAD = 20 + 8 + TFTP_HEADER_SIZE;

}  // namespace

std::size_t CTftpOptions::LargestBlockSize() const {
    if (bBlockSizeFitsRoute) {
        return TFTP_MAX_BLOCK_SIZE;
    }
    return uBlockSize > TFTP_BLOCK_SIZE ? uBlockSize : TFTP_BLOCK_SIZE;
}

std::uint16_t AutoBlockSize(std::uint32_t uMtu) {
    if (uMtu == 0) {
        return TFTP_COMMON_PATH_BLOCK_SIZE;
    }
    const std::uint32_t uFits = uMtu > DATA_OVERHEAD ? uMtu - DATA_OVERHEAD : 0;
    return static_cast<std::uint16_t>(
        std::clamp<std::uint32_t>(uFits, TFTP_BLOCK_SIZE, TFTP_MAX_BLOCK_SIZE));
}
