#include "platform/terminal_text.h"

#include <cstdio>

namespace {

constexpr std::string_view LINE_END = "\r\n";

constexpr char32_t LAST_C1_CONTROL = 0x9F;

void AppendEscapedBytes(std::string_view strBytes, std::string* pstrOut) {
    for (const char cByte : strBytes) {
        char szEscape[5];
        std::snprintf(szEscape, sizeof szEscape, "\\x%02X", static_cast<unsigned char>(cByte));
        pstrOut->append(szEscape);
    }
}

// The length of the well-formed UTF-8 sequence at the start of strText, and its code point; 0 when
// it is none (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, or a
// code point beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view strText, char32_t* pcCodePoint) {
    const auto uLead = static_cast<unsigned char>(strText.front());
    if (uLead < 0x80) {
        *pcCodePoint = uLead;
        return 1;
    }
    std::size_t uLength = 0;
    unsigned char uLow = 0x80;
    unsigned char uHigh = 0xBF;
    if (uLead >= 0xC2 && uLead <= 0xDF) {
        uLength = 2;
    } else if (uLead >= 0xE0 && uLead <= 0xEF) {
        uLength = 3;
        uLow = uLead == 0xE0 ? 0xA0 : 0x80;
        uHigh = uLead == 0xED ? 0x9F : 0xBF;
    } else if (uLead >= 0xF0 && uLead <= 0xF4) {
        uLength = 4;
        uLow = uLead == 0xF0 ? 0x90 : 0x80;
        uHigh = uLead == 0xF4 ? 0x8F : 0xBF;
    }
    if (uLength == 0 || strText.size() < uLength) {
        return 0;
    }
    char32_t cCodePoint = uLead & (0x7F >> uLength);
    for (std::size_t i = 1; i < uLength; ++i) {
        const auto uByte = static_cast<unsigned char>(strText[i]);
        if (uByte < uLow || uByte > uHigh) {
            return 0;
        }
        uLow = 0x80;
        uHigh = 0xBF;
        cCodePoint = (cCodePoint << 6) | (uByte & 0x3F);
    }
    *pcCodePoint = cCodePoint;
    return uLength;
}

// C0, DEL and C1: a terminal acts on each, and an 8-bit CSI (0x9B) begins a command as ESC [ does.
bool IsControl(char32_t cCodePoint) {
    return cCodePoint < 0x20 || (cCodePoint >= 0x7F && cCodePoint <= LAST_C1_CONTROL);
}

void AppendEscaped(std::string_view strText, std::string* pstrOut) {
    while (!strText.empty()) {
        char32_t cCodePoint = 0;
        const std::size_t uLength = DecodeUtf8(strText, &cCodePoint);
        if (uLength == 0) {
            AppendEscapedBytes(strText.substr(0, 1), pstrOut);
            strText.remove_prefix(1);
            continue;
        }
        if (IsControl(cCodePoint)) {
            AppendEscapedBytes(strText.substr(0, uLength), pstrOut);
        } else {
            pstrOut->append(strText.substr(0, uLength));
        }
        strText.remove_prefix(uLength);
    }
}

}  // namespace

std::string EscapeForTerminal(std::string_view strText) {
    std::string strOut;
    strOut.reserve(strText.size());
    if (strText.starts_with(LINE_END)) {
        strOut.append(LINE_END);
        strText.remove_prefix(LINE_END.size());
    }
    const bool bEndsLine = strText.ends_with(LINE_END);
    if (bEndsLine) {
        strText.remove_suffix(LINE_END.size());
    }
    AppendEscaped(strText, &strOut);
    if (bEndsLine) {
        strOut.append(LINE_END);
    }
    return strOut;
}
