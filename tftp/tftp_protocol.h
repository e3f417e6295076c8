#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/byte_order.h"

// The part of TFTP (RFC 1350) that the engine speaks: octet mode, 512-byte blocks; the option
// extensions only where a transfer asks for them (tftp_options.h).

enum class TftpOpcode : std::uint16_t {
    Rrq = 1,
    Wrq = 2,
    Data = 3,
    Ack = 4,
    Error = 5,
    Oack = 6,  // the server's answer to a request with options
};

// The error code with which either side ends a transfer whose options it does not accept.
inline constexpr std::uint16_t TFTP_ERROR_OPTIONS = 8;
// The error code that names no cause (the text tells it), and the text of the ERROR that tells the
// server that its client ended the transfer.
inline constexpr std::uint16_t TFTP_ERROR_UNDEFINED = 0;
inline constexpr const char* TRANSFER_CANCELLED_TEXT = "Transfer cancelled";
// RFC 1350's codes for a receiver that has no room left, and for a packet that the transfer
// cannot take.
inline constexpr std::uint16_t TFTP_ERROR_DISK_FULL = 3;
inline constexpr std::uint16_t TFTP_ERROR_ILLEGAL_OPERATION = 4;

inline constexpr std::uint16_t TFTP_SERVER_PORT = 69;
inline constexpr std::string_view TFTP_MODE = "octet";

// The opcode in front of every packet.
inline constexpr std::size_t TFTP_OPCODE_SIZE = 2;

// Opcode and block number (or error code) in front of every DATA, ACK and ERROR packet.
inline constexpr std::size_t TFTP_HEADER_SIZE = 4;
// A DATA packet with fewer data bytes is the last of its transfer.
inline constexpr std::size_t TFTP_BLOCK_SIZE = 512;
inline constexpr std::size_t TFTP_PACKET_SIZE = TFTP_HEADER_SIZE + TFTP_BLOCK_SIZE;
// A request is built in a buffer of this size: opcode, name, 0, mode, 0.
inline constexpr std::size_t TFTP_REQUEST_SIZE = 52;
inline constexpr std::size_t TFTP_MAX_REMOTE_NAME =
    TFTP_REQUEST_SIZE - TFTP_OPCODE_SIZE - 1 - TFTP_MODE.size() - 1;

// Block numbers are 16 bits wide and the first block is 1, so a transfer carries at most 65535
// blocks and the last of them must be short.
inline constexpr std::uint16_t TFTP_LAST_BLOCK = 65535;
inline constexpr std::int64_t TFTP_MAX_FILE_SIZE =
    static_cast<std::int64_t>(TFTP_LAST_BLOCK) * TFTP_BLOCK_SIZE - 1;

inline constexpr std::uint32_t TFTP_RETRANSMIT_MS = 5000;
inline constexpr std::uint32_t TFTP_PROGRESS_MS = 3000;
// The expiry of the retransmission timer that ends a transfer under way.
inline constexpr std::int32_t TFTP_MAX_RETRIES = 3;

// Every number in a packet is big-endian.
inline std::uint16_t GetTftpWord(const std::uint8_t* pBytes) {
    return LoadBigEndian16(pBytes);
}
inline void PutTftpWord(std::uint8_t* pBytes, std::uint16_t uValue) {
    StoreBigEndian16(pBytes, uValue);
}
