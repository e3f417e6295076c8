/*
 * Strips outer line ends and keeps inner ones: "\r\na\nb\n" gives "a\nb", and "\n" gives an empty
 * string.
 */
#include "fleet/report_body.h"

std::string ReportBody(const std::string& strText) {
    const std::size_t uFirst = strText.find_first_not_of("\r\n");
    if (uFirst == std::string::npos) {
        return {};
    }
    return strText.substr(uFirst, strText.find_last_not_of("\r\n") - uFirst + 1);
}
