#pragma once

#include <cstddef>
#include <cstdint>

#include "tftp/tftp_protocol.h"

// The option extensions a transfer may ask the server for (RFC 2347 negotiation, RFC 2348 blksize,
// RFC 2349 tsize, RFC 7440 windowsize). A value of 0 or false is not asked: a session with nothing
// asked sends exactly the plain request.
struct CTftpOptions {
    std::uint16_t uBlockSize = 0;
    std::uint16_t uWindowSize = 0;
    bool bTransferSize = false;
    // The block size is the largest whose datagram fits the route to the server, found when the
    // transfer starts (AutoBlockSize); uBlockSize is then set for that transfer.
    bool bBlockSizeFitsRoute = false;

    bool AnyAsked() const {
        return uBlockSize != 0 || uWindowSize != 0 || bTransferSize || bBlockSizeFitsRoute;
    }
    // The largest block that a transfer asking for these may get: the server may grant less than
    // asked, or nothing.
    std::size_t LargestBlockSize() const;
};

// The ranges that RFC 2348 and RFC 7440 allow.
inline constexpr std::uint16_t TFTP_MIN_BLOCK_SIZE = 8;
inline constexpr std::uint16_t TFTP_MAX_BLOCK_SIZE = 65464;

// The block whose datagram crosses most paths whole, tunnels included: what a block size that
// fits the route falls back to when the route's MTU is unknown, or when the first block of the
// size it found had no answer at all.
inline constexpr std::uint16_t TFTP_COMMON_PATH_BLOCK_SIZE = 1428;

// The largest block whose DATA datagram fits an MTU of uMtu bytes, less the IPv4, UDP and TFTP
// headers, within RFC 2348's range; TFTP_COMMON_PATH_BLOCK_SIZE for an unknown MTU (0).
std::uint16_t AutoBlockSize(std::uint32_t uMtu);
inline constexpr std::uint16_t TFTP_MIN_WINDOW_SIZE = 1;
inline constexpr std::uint16_t TFTP_MAX_WINDOW_SIZE = 65535;

// The largest file that 65535 blocks of uBlockSize bytes carry: the last block must be short.
constexpr std::int64_t TftpMaxFileSize(std::size_t uBlockSize) {
    return static_cast<std::int64_t>(TFTP_LAST_BLOCK) * static_cast<std::int64_t>(uBlockSize) - 1;
}
static_assert(TftpMaxFileSize(TFTP_BLOCK_SIZE) == TFTP_MAX_FILE_SIZE);
