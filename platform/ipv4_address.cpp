/*
 * Converts between dotted text and a 32-bit address in host byte order. ParseDottedIPv4 cuts the
 * text at its dots and has ParsePart judge each number; the other readers of an address build on
 * it. LooksNumeric stands apart and judges only the characters, not the values.
 */
#include "platform/ipv4_address.h"

#include <charconv>

#include "platform/ipv4_endpoint.h"

namespace {

constexpr int ADDRESS_PARTS = 4;
constexpr unsigned LARGEST_PART = 255;
constexpr std::size_t LONGEST_PART = 3;

bool IsDigit(char cChar) {
    return cChar >= '0' && cChar <= '9';
}

bool IsHexLetter(char cChar) {
    return (cChar >= 'a' && cChar <= 'f') || (cChar >= 'A' && cChar <= 'F') || cChar == 'x' ||
           cChar == 'X';
}

std::optional<unsigned> ParsePart(std::string_view strPart) {
    // "0" passes but "01" does not. At most three digits are left to convert, so the value cannot
    // overflow.
    if (strPart.empty() || strPart.size() > LONGEST_PART || !IsDigit(strPart.front()) ||
        (strPart.size() > 1 && strPart.front() == '0')) {
        return std::nullopt;
    }
    unsigned uPart = 0;
    const char* pszEnd = strPart.data() + strPart.size();
    const auto [pszStop, eError] = std::from_chars(strPart.data(), pszEnd, uPart);
    // Stopping early means a stray character, as in "1a".
    if (eError != std::errc() || pszStop != pszEnd || uPart > LARGEST_PART) {
        return std::nullopt;
    }
    return uPart;
}

}  // namespace

std::optional<std::uint32_t> ParseDottedIPv4(std::string_view strText) {
    std::uint32_t uAddress = 0;
    for (int nPart = 0; nPart < ADDRESS_PARTS; ++nPart) {
        const std::size_t uDot = strText.find('.');
        const bool bLast = nPart == ADDRESS_PARTS - 1;
        // Every part but the last needs a dot after it, and the last must have none: "1.2.3" fails
        // at its third part, "1.2.3.4.5" at its fourth.
        if (bLast != (uDot == std::string_view::npos)) {
            return std::nullopt;
        }
        const std::optional<unsigned> uPart = ParsePart(strText.substr(0, uDot));
        if (!uPart) {
            return std::nullopt;
        }
        uAddress = (uAddress << 8) | *uPart;
        strText.remove_prefix(bLast ? strText.size() : uDot + 1);
    }
    return uAddress;
}

std::uint32_t DottedIPv4OrBroadcast(std::string_view strText) {
    return ParseDottedIPv4(strText).value_or(IPV4_BROADCAST);
}

std::string FormatDottedIPv4(std::uint32_t uAddress) {
    std::string strText;
    for (int nPart = ADDRESS_PARTS - 1; nPart >= 0; --nPart) {
        strText += std::to_string((uAddress >> (8 * nPart)) & LARGEST_PART);
        if (nPart != 0) {
            strText += '.';
        }
    }
    return strText;
}

bool IsDottedIPv4(const char* pszText) {
    return ParseDottedIPv4(pszText).has_value();
}

bool LooksNumeric(std::string_view strText) {
    bool bPartStart = true;
    bool bAnyDigit = false;
    for (const char cChar : strText) {
        if (cChar == '.') {
            bPartStart = true;
            continue;
        }
        // A part must start with a digit, so "0x7f.1" looks numeric while "face" is a name.
        if (bPartStart ? !IsDigit(cChar) : !IsDigit(cChar) && !IsHexLetter(cChar)) {
            return false;
        }
        bPartStart = false;
        bAnyDigit = true;
    }
    // Empty text, or dots alone, is no number.
    return bAnyDigit;
}
