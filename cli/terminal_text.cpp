/*
 * Takes the framing line ends off a text, escapes the control bytes in what is left and puts the
 * frame back. One "\r\n" at each end is spared; a second one comes out as \x0D\x0A.
 */
#include "cli/terminal_text.h"

#include <cstdio>

namespace {

constexpr std::string_view LINE_END = "\r\n";

// Bytes from 0x80 up do not count as control bytes, so UTF-8 text passes unchanged.
bool IsControlByte(unsigned char uByte) {
    return uByte < 0x20 || uByte == 0x7F;
}

void AppendEscaped(std::string_view strText, std::string* pstrOut) {
    for (const char cByte : strText) {
        const auto uByte = static_cast<unsigned char>(cByte);
        if (!IsControlByte(uByte)) {
            pstrOut->push_back(cByte);
            continue;
        }
        // Room for four characters, such as \x1B, and the terminating null.
        char szEscape[5];
        std::snprintf(szEscape, sizeof szEscape, "\\x%02X", uByte);
        pstrOut->append(szEscape);
    }
}

}  // namespace

std::string EscapeForTerminal(std::string_view strText) {
    std::string strOut;
    strOut.reserve(strText.size());
    // The start is cut off before the end is looked at, so a text that is nothing but "\r\n" is
    // written once, not twice.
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
