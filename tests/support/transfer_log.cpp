#include "tests/support/transfer_log.h"

#include <cctype>
#include <string_view>

namespace {

constexpr std::string_view PORT_LABEL = "socket ";
constexpr std::string_view TRANSFERRING = "Transferring data.";

// Replaces the run of characters accepted by bKeep that starts at uFrom with strBy.
template <typename Predicate>
std::size_t ReplaceRun(std::string& strText, std::size_t uFrom, Predicate bKeep,
                       std::string_view strBy) {
    std::size_t uEnd = uFrom;
    while (uEnd < strText.size() && bKeep(strText[uEnd])) {
        ++uEnd;
    }
    strText.replace(uFrom, uEnd - uFrom, strBy);
    return uFrom + strBy.size();
}

}  // namespace

std::string MaskTransferLog(const std::string& strLog) {
    std::string strMasked = strLog;
    for (std::size_t uAt = strMasked.find(PORT_LABEL); uAt != std::string::npos;
         uAt = strMasked.find(PORT_LABEL, uAt)) {
        uAt = ReplaceRun(
            strMasked, uAt + PORT_LABEL.size(),
            [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }, "N");
    }
    for (std::size_t uAt = strMasked.find(TRANSFERRING); uAt != std::string::npos;
         uAt = strMasked.find(TRANSFERRING, uAt)) {
        uAt = ReplaceRun(
            strMasked, uAt + TRANSFERRING.size(), [](char c) { return c == '.'; }, "");
    }
    return strMasked;
}
