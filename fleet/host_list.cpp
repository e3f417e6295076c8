/*
 * Reads the list of hosts from a text, one host a line, with blank lines and # comments skipped.
 * ReadHostsFile loads the bytes, has them turned into UTF-8 and passes them to ParseHostLines,
 * which checks each line with HostProblem and stops at the first bad one. WithoutRepeats is a
 * separate step for the caller.
 */
#include "fleet/host_list.h"

#include <algorithm>
#include <utility>

#include "platform/terminal_text.h"
#include "fleet/utf16_text.h"
#include "platform/file.h"
#include "platform/ipv4_address.h"

namespace {

// A carriage return is included, so lines that end in CR LF lose it in Trimmed.
constexpr std::string_view BLANKS = " \t\r\v\f";
constexpr std::string_view BLANKS_INSIDE = " \t";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view strLine) {
    const std::size_t uFirst = strLine.find_first_not_of(BLANKS);
    if (uFirst == std::string_view::npos) {
        return {};
    }
    return strLine.substr(uFirst, strLine.find_last_not_of(BLANKS) - uFirst + 1);
}

bool HasControlByte(std::string_view strText) {
    return std::any_of(strText.begin(), strText.end(), [](char cByte) {
        // Where char is signed, the bytes of a UTF-8 name from 0x80 up would be negative and pass
        // for control bytes without the cast.
        const auto uByte = static_cast<unsigned char>(cByte);
        return uByte < 0x20 || uByte == 0x7F;
    });
}

// The platform's file, which takes any UTF-8 path, refuses a folder, a pipe or a device like a
// missing file: a pipe could hold the command waiting before any gateway has its turn.
bool ReadWholeFile(const std::string& strPath, std::string* pstrText) {
    CFile file;
    if (!file.Open(strPath.c_str(), CFile::Mode::Read)) {
        return false;
    }
    char buffer[4096];
    long nRead = 0;
    while ((nRead = file.Read(buffer, sizeof buffer)) > 0) {
        pstrText->append(buffer, static_cast<std::size_t>(nRead));
    }
    // A negative count ends the loop too but makes the read fail, though pstrText keeps what was
    // read before it.
    return nRead == 0;
}

}  // namespace

// Returns an empty string for a host that passes. Blanks are tested before control bytes because a
// tab is both, and the message about blanks says more.
std::string HostProblem(std::string_view strHost) {
    // Built up in place: GCC 12's optimiser takes "\"" + text for an overlapping copy
    // (-Wrestrict).
    std::string strShown(1, '"');
    strShown += EscapeForTerminal(strHost);
    strShown += '"';
    if (strHost.find_first_of(BLANKS_INSIDE) != std::string_view::npos) {
        return strShown + " has a blank inside; one host a line";
    }
    if (HasControlByte(strHost)) {
        return strShown + " holds a control byte";
    }
    if (LooksNumeric(strHost) && !ParseDottedIPv4(strHost)) {
        return strShown + " is neither a name nor an address of four decimal numbers 0 to 255";
    }
    return {};
}

bool ParseHostLines(std::string_view strText, std::vector<std::string>* pvecHosts,
                    std::string* pstrError) {
    if (strText.starts_with(BYTE_ORDER_MARK)) {
        strText.remove_prefix(BYTE_ORDER_MARK.size());
    }
    // Collected apart, so that *pvecHosts stays as it was when a line is refused.
    std::vector<std::string> vecHosts;
    for (std::size_t uLine = 1; !strText.empty(); ++uLine) {
        // A last line without a newline gives npos, which the minimum turns into the rest of the
        // text; the second minimum keeps the removal within it. For "a\nb" the first pass removes
        // 2 characters and the second 1.
        const std::size_t uEnd = std::min(strText.find('\n'), strText.size());
        std::string_view strLine = strText.substr(0, uEnd);
        strText.remove_prefix(std::min(uEnd + 1, strText.size()));
        // Without a # the find gives npos and the whole line is kept; "gw1 # lobby" becomes "gw1".
        // Skipped lines still count in uLine, so an error names the line as an editor shows it.
        strLine = Trimmed(strLine.substr(0, strLine.find('#')));
        if (strLine.empty()) {
            continue;
        }
        const std::string strProblem = HostProblem(strLine);
        if (!strProblem.empty()) {
            *pstrError = "line " + std::to_string(uLine) + ": " + strProblem;
            return false;
        }
        vecHosts.emplace_back(strLine);
    }
    *pvecHosts = std::move(vecHosts);
    return true;
}

bool ReadHostsFile(const std::string& strPath, std::vector<std::string>* pvecHosts,
                   std::string* pstrError) {
    std::string strBytes;
    if (!ReadWholeFile(strPath, &strBytes)) {
        *pstrError = "cannot read the hosts file " + strPath;
        return false;
    }
    std::string strText;
    if (!TextInUtf8(strBytes, &strText, pstrError) ||
        !ParseHostLines(strText, pvecHosts, pstrError)) {
        *pstrError = "the hosts file " + strPath + ", " + *pstrError;
        return false;
    }
    return true;
}

// Keeps the first of each text, in order. The comparison is exact, so "GW" and "gw" both stay.
std::vector<std::string> WithoutRepeats(const std::vector<std::string>& vecHosts) {
    std::vector<std::string> vecOnce;
    for (const std::string& strHost : vecHosts) {
        if (std::find(vecOnce.begin(), vecOnce.end(), strHost) == vecOnce.end()) {
            vecOnce.push_back(strHost);
        }
    }
    return vecOnce;
}
