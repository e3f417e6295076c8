#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tftp/tftp_options.h"
#include "tftp/tftp_report.h"

// The options a server granted in its OACK; 0 or false where it granted nothing.
struct CTftpGrant {
    CTftpOptions options;
    std::int64_t nTransferSize = -1;  // the tsize value; -1 when not granted

    // What the transfer runs with: RFC 1350's block size and lock-step where nothing was granted.
    std::size_t BlockSize() const;
    std::uint16_t WindowSize() const;
};

// The longest request with options: the plain request's name limit keeps every request with the
// longest value of each option far below the 512 bytes that RFC 2347 allows.
inline constexpr std::size_t TFTP_OPTION_REQUEST_SIZE = 128;

// Appends the asked options to a request as name/value pairs, each 0-terminated, at pOut, which
// has room for TFTP_OPTION_REQUEST_SIZE - TFTP_REQUEST_SIZE bytes. nTransferSize is the tsize
// value: the upload's size, 0 for a download. Returns the bytes appended.
std::size_t AppendTftpOptions(std::uint8_t* pOut, const CTftpOptions& asked,
                              std::int64_t nTransferSize);

// Reads the name/value pairs of an OACK (pBytes after its opcode) against what was asked. An
// acknowledgement that grants an option that was not asked, a larger value than asked or a value
// out of its range, or that is malformed, is refused: the result is the final report that says
// why, and *pGrant is left unspecified. No result accepts it, with *pGrant what it granted.
std::optional<CTftpReport> ReadTftpOack(const std::uint8_t* pBytes, std::size_t uLength,
                                        const CTftpOptions& asked, CTftpGrant* pGrant);

// The progress report that tells what a server granted ("Options: blksize 1428, windowsize
// 16.\r\n"), or that it granted none and the transfer is a plain one.
CTftpReport DescribeTftpGrant(const CTftpGrant& grant);
