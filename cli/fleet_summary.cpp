/*
 * Lays the table out in two passes: every result first becomes a row of finished strings, from
 * which the column widths are measured, and then the rows are joined with padding. Escaping
 * happens while a row is made, so the widths are those of the text actually printed.
 */
#include "cli/fleet_summary.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/terminal_text.h"

namespace {

constexpr std::size_t COLUMNS = 6;
using CRow = std::array<std::string, COLUMNS>;

std::string Seconds(std::uint64_t uMs) {
    char szText[32];
    // 12340 ms gives "12.3".
    std::snprintf(szText, sizeof szText, "%.1f", static_cast<double>(uMs) / 1000.0);
    return szText;
}

CRow RowOf(const CGatewayResult& result, bool bEscape) {
    return {bEscape ? EscapeForTerminal(result.strHost) : result.strHost,
            result.OutcomeWord(),
            std::to_string(result.uBytes),
            Seconds(result.uMs),
            std::to_string(result.nAttempts),
            bEscape ? EscapeForTerminal(result.strLastFailure) : result.strLastFailure};
}

}  // namespace

std::string FormatSummaryTable(const std::vector<CGatewayResult>& vecResults, bool bEscape) {
    std::vector<CRow> vecRows = {
        {"GATEWAY", "RESULT", "BYTES", "SECONDS", "ATTEMPTS", "LAST FAILURE"}};
    for (const CGatewayResult& result : vecResults) {
        vecRows.push_back(RowOf(result, bEscape));
    }
    // The heading row is measured as well, so a column is at least as wide as its title and an
    // empty fleet still gives a heading.
    std::array<std::size_t, COLUMNS> widths{};
    for (const CRow& row : vecRows) {
        for (std::size_t i = 0; i < COLUMNS; ++i) {
            widths[i] = std::max(widths[i], row[i].size());
        }
    }
    std::string strTable;
    for (const CRow& row : vecRows) {
        std::string strLine;
        for (std::size_t i = 0; i + 1 < COLUMNS; ++i) {
            strLine += row[i];
            // Two blanks part the columns: "1" in an ATTEMPTS column 8 wide is followed by 8 - 1 +
            // 2 = 9.
            strLine.append(widths[i] - row[i].size() + 2, ' ');
        }
        strLine += row[COLUMNS - 1];
        // An empty last cell would leave the padding before it at the line's end.
        strLine.erase(strLine.find_last_not_of(' ') + 1);
        strTable += strLine + "\n";
    }
    return strTable;
}
