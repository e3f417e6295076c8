/*
 * Writes the option part of a TFTP request and judges the server's OACK against what was asked. In
 * both directions a 0 or false field of the asked options means that the option is not in play.
 * Reading walks the name/value pairs in one pass, and an empty Refusal lets the walk go on. The
 * grant being filled also records which options were already seen, so a repeated one is caught
 * without further state. The same grant then supplies the sizes for the transfer and the text of
 * the progress report.
 */
#include "tftp/tftp_option_negotiation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view BLKSIZE = "blksize";
constexpr std::string_view WINDOWSIZE = "windowsize";
constexpr std::string_view TSIZE = "tsize";

// Room for the longest name/value pairs that AppendTftpOptions writes.
constexpr std::size_t LONGEST_OPTIONS =
    BLKSIZE.size() + 1 + 6 + WINDOWSIZE.size() + 1 + 6 + TSIZE.size() + 1 + 20;
// Each number counts its digits and the closing 0: 6 for a 16-bit value, 20 for the 19 digits of
// the largest file size. That makes 14 + 17 + 26 = 57 bytes, and 52 + 57 = 109 fits in 128.
static_assert(TFTP_REQUEST_SIZE + LONGEST_OPTIONS <= TFTP_OPTION_REQUEST_SIZE);
static_assert(TFTP_OPTION_REQUEST_SIZE <= TFTP_PACKET_SIZE - TFTP_HEADER_SIZE);

// Returns the position behind the closing 0, so calls can be chained. Nothing is bounded here: the
// caller must provide the room.
std::uint8_t* AppendText(std::uint8_t* pOut, std::string_view text) {
    std::memcpy(pOut, text.data(), text.size());
    pOut[text.size()] = 0;
    return pOut + text.size() + 1;
}

std::uint8_t* AppendPair(std::uint8_t* pOut, std::string_view name, std::int64_t nValue) {
    // The longest 64-bit number takes 20 characters with its sign, so the text is never cut and
    // nLength is its true length.
    char szValue[24];
    const int nLength =
        std::snprintf(szValue, sizeof szValue, "%lld", static_cast<long long>(nValue));
    return AppendText(AppendText(pOut, name),
                      std::string_view(szValue, static_cast<std::size_t>(nLength)));
}

// RFC 2347: option names are not case sensitive.
bool IsName(std::string_view text, std::string_view name) {
    return std::ranges::equal(text, name, [](char cText, char cName) {
        // The casts matter because packet bytes above 127 may be negative as char, for which
        // tolower is undefined.
        return std::tolower(static_cast<unsigned char>(cText)) ==
               std::tolower(static_cast<unsigned char>(cName));
    });
}

using Refusal = std::optional<CTftpReport>;

Refusal Malformed() {
    return CTftpReport(TftpReportCode::OptionsMalformed);
}

// Takes the 0-terminated text at *pPos; false when no 0 ends it.
bool TakeText(std::string_view bytes, std::size_t* pPos, std::string_view* pText) {
    // At the end of the bytes the search finds nothing, so a name without a value fails here too.
    const std::size_t uEnd = bytes.find('\0', *pPos);
    if (uEnd == std::string_view::npos) {
        return false;
    }
    *pText = bytes.substr(*pPos, uEnd - *pPos);
    *pPos = uEnd + 1;
    return true;
}

Refusal NotAsked(std::string_view name) {
    return CTftpReport(TftpReportCode::OptionNotAsked, std::string(name));
}

// A granted value of blksize or windowsize: asked, granted once, within [uMin, uAsked].
Refusal GrantSize(std::string_view name, unsigned long long uValue, std::uint16_t uMin,
                  std::uint16_t uAsked, std::uint16_t* pGranted) {
    if (uAsked == 0) {
        return NotAsked(name);
    }
    // Both minimums are above 0, so a value other than 0 can only come from an earlier pair of the
    // same name.
    if (*pGranted != 0) {
        return Malformed();
    }
    // Checked at full width, before the cast: 65536 + 1428 would otherwise shrink to 1428 and
    // pass. With 1428 asked, 1429 is above what was asked and 7 is invalid.
    if (uValue > uAsked || uValue < uMin) {
        return CTftpReport(
            uValue > uAsked ? TftpReportCode::OptionAboveAsked : TftpReportCode::OptionInvalid,
            std::string(name), {}, uValue, uAsked);
    }
    *pGranted = static_cast<std::uint16_t>(uValue);
    return {};
}

Refusal GrantTransferSize(std::string_view name, unsigned long long uValue, bool bAsked,
                          CTftpGrant* pGrant) {
    if (!bAsked) {
        return NotAsked(name);
    }
    // The flag marks a repeat, since 0 is a valid size. The upper bound keeps the cast to a signed
    // number from turning negative.
    if (pGrant->options.bTransferSize || uValue > static_cast<unsigned long long>(INT64_MAX)) {
        return Malformed();
    }
    pGrant->options.bTransferSize = true;
    pGrant->nTransferSize = static_cast<std::int64_t>(uValue);
    return {};
}

}  // namespace

std::size_t CTftpGrant::BlockSize() const {
    return options.uBlockSize != 0 ? options.uBlockSize : TFTP_BLOCK_SIZE;
}

std::uint16_t CTftpGrant::WindowSize() const {
    return options.uWindowSize != 0 ? options.uWindowSize : 1;
}

std::size_t AppendTftpOptions(std::uint8_t* pOut, const CTftpOptions& asked,
                              std::int64_t nTransferSize) {
    std::uint8_t* pEnd = pOut;
    // bBlockSizeFitsRoute is not looked at, so the caller must have turned it into a uBlockSize
    // before.
    if (asked.uBlockSize != 0) {
        pEnd = AppendPair(pEnd, BLKSIZE, asked.uBlockSize);
    }
    if (asked.uWindowSize != 0) {
        pEnd = AppendPair(pEnd, WINDOWSIZE, asked.uWindowSize);
    }
    if (asked.bTransferSize) {
        pEnd = AppendPair(pEnd, TSIZE, nTransferSize);
    }
    return static_cast<std::size_t>(pEnd - pOut);
}

std::optional<CTftpReport> ReadTftpOack(const std::uint8_t* pBytes, std::size_t uLength,
                                        const CTftpOptions& asked, CTftpGrant* pGrant) {
    *pGrant = {};
    const std::string_view bytes(reinterpret_cast<const char*>(pBytes), uLength);
    std::size_t uPos = 0;
    // An OACK without any pairs skips the loop and is accepted as granting nothing.
    while (uPos < bytes.size()) {
        std::string_view name;
        std::string_view value;
        unsigned long long uValue = 0;
        if (!TakeText(bytes, &uPos, &name) || !TakeText(bytes, &uPos, &value) || name.empty() ||
            value.empty()) {
            return Malformed();
        }
        const auto [pEnd, eError] =
            std::from_chars(value.data(), value.data() + value.size(), uValue);
        // Parsing stops at the first character that is no digit, so "1428x" is caught by the end
        // check; a sign or an overflow sets the error.
        if (eError != std::errc() || pEnd != value.data() + value.size()) {
            return Malformed();
        }
        Refusal refusal;
        // The constant is passed on, not the received name, so reports spell the option one way
        // whatever its case in the packet.
        if (IsName(name, BLKSIZE)) {
            refusal = GrantSize(BLKSIZE, uValue, TFTP_MIN_BLOCK_SIZE, asked.uBlockSize,
                                &pGrant->options.uBlockSize);
        } else if (IsName(name, WINDOWSIZE)) {
            refusal = GrantSize(WINDOWSIZE, uValue, TFTP_MIN_WINDOW_SIZE, asked.uWindowSize,
                                &pGrant->options.uWindowSize);
        } else if (IsName(name, TSIZE)) {
            refusal = GrantTransferSize(TSIZE, uValue, asked.bTransferSize, pGrant);
        } else {
            refusal = NotAsked(name);
        }
        if (refusal) {
            return refusal;
        }
    }
    return {};
}

CTftpReport DescribeTftpGrant(const CTftpGrant& grant) {
    std::string strText;
    const auto add = [&strText](std::string_view name, long long nValue) {
        strText += strText.empty() ? "" : ", ";
        strText += name;
        strText += ' ';
        strText += std::to_string(nValue);
    };
    if (grant.options.uBlockSize != 0) {
        add(BLKSIZE, grant.options.uBlockSize);
    }
    if (grant.options.uWindowSize != 0) {
        add(WINDOWSIZE, grant.options.uWindowSize);
    }
    // The flag decides, not the value, so a granted size of 0 is still listed.
    if (grant.options.bTransferSize) {
        add(TSIZE, grant.nTransferSize);
    }
    if (strText.empty()) {
        return CTftpReport(TftpReportCode::NoOptionsGranted);
    }
    return CTftpReport(TftpReportCode::OptionsGranted, strText);
}
