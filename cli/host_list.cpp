/*
 * Turns a hosts file into a list of names: the file is read whole, cut into lines, and each line
 * is stripped of its comment and blanks. Repeats survive the parsing; WithoutRepeats is a separate
 * step for the caller.
 */
#include "cli/host_list.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/file_checks.h"

namespace {

// "\r" counts as a blank, which is what makes "\r\n" line ends work.
constexpr std::string_view BLANKS = " \t\r\v\f";

std::string_view Trimmed(std::string_view strLine) {
    const std::size_t uFirst = strLine.find_first_not_of(BLANKS);
    if (uFirst == std::string_view::npos) {
        return {};
    }
    // For "  gw1 \r" the first kept position is 2 and the last 4, so 4 - 2 + 1 = 3 characters
    // remain.
    return strLine.substr(uFirst, strLine.find_last_not_of(BLANKS) - uFirst + 1);
}

}  // namespace

std::vector<std::string> ParseHostLines(std::string_view strText) {
    std::vector<std::string> vecHosts;
    while (!strText.empty()) {
        // A last line without "\n" ends at the text's size; the second min keeps remove_prefix
        // from going past the end, which would be undefined.
        const std::size_t uEnd = std::min(strText.find('\n'), strText.size());
        std::string_view strLine = strText.substr(0, uEnd);
        strText.remove_prefix(std::min(uEnd + 1, strText.size()));
        // The comment goes before the trimming, so "gw1 # lab" leaves "gw1" without its trailing
        // blank.
        strLine = Trimmed(strLine.substr(0, strLine.find('#')));
        if (!strLine.empty()) {
            vecHosts.emplace_back(strLine);
        }
    }
    return vecHosts;
}

// A folder, a pipe or a device is refused like a missing file: a pipe could hold the command
// waiting before any gateway has its turn.
bool ReadHostsFile(const std::string& strPath, std::vector<std::string>* pvecHosts,
                   std::string* pstrError) {
    std::ifstream file;
    // The check has to precede the opening, since opening a pipe for reading can itself wait for a
    // writer.
    if (CanReadFile(strPath.c_str())) {
        file.open(strPath, std::ios::binary);
    }
    std::ostringstream text;
    if (file.is_open()) {
        text << file.rdbuf();
    }
    if (!file.is_open() || file.bad()) {
        *pstrError = "cannot read the hosts file " + strPath;
        return false;
    }
    *pvecHosts = ParseHostLines(text.str());
    return true;
}

std::vector<std::string> WithoutRepeats(const std::vector<std::string>& vecHosts) {
    std::vector<std::string> vecOnce;
    for (const std::string& strHost : vecHosts) {
        // Names are compared as exact text, so "gw1" and "GW1" both stay.
        if (std::find(vecOnce.begin(), vecOnce.end(), strHost) == vecOnce.end()) {
            vecOnce.push_back(strHost);
        }
    }
    return vecOnce;
}
