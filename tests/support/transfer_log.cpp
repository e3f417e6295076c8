/*
 * Copies a log from left to right, replacing the two parts that vary. At each position a known
 * label is copied and the variable run behind it skipped; any other character is copied as it is.
 * So "socket 40123." becomes "socket N.".
 */
#include "tests/support/transfer_log.h"

#include <cctype>
#include <string_view>

namespace {

constexpr std::string_view PORT_LABEL = "socket ";
constexpr std::string_view TRANSFERRING = "Transferring data.";

// The end of the run of characters accepted by bKeep that starts at uFrom.
template <typename Predicate>
std::size_t SkipRun(std::string_view strText, std::size_t uFrom, Predicate bKeep) {
    // Gives back uFrom itself when the first character is not accepted or the text ends there.
    while (uFrom < strText.size() && bKeep(strText[uFrom])) {
        ++uFrom;
    }
    return uFrom;
}

}  // namespace

std::string MaskTransferLog(const std::string& strLog) {
    const std::string_view strText = strLog;
    std::string strMasked;
    strMasked.reserve(strText.size());
    std::size_t uAt = 0;
    while (uAt < strText.size()) {
        const std::string_view strRest = strText.substr(uAt);
        if (strRest.starts_with(PORT_LABEL)) {
            strMasked.append(PORT_LABEL).append("N");
            uAt = SkipRun(strText, uAt + PORT_LABEL.size(),
                          [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
        } else if (strRest.starts_with(TRANSFERRING)) {
            // The label's own dot stays and the dots behind it go, so "Transferring data...." and
            // "Transferring data." come out the same.
            strMasked.append(TRANSFERRING);
            uAt = SkipRun(strText, uAt + TRANSFERRING.size(), [](char c) { return c == '.'; });
        } else {
            strMasked.push_back(strText[uAt++]);
        }
    }
    return strMasked;
}
