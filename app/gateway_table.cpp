/*
 * Keeps the operator's gateways as rows and turns each row into the text of its cells. Hosts come
 * in singly, from a paste or from a file; a host already listed is passed over silently, so an
 * empty return does not prove that a row was added. The result fields of a row are only read here:
 * whoever runs the fleet fills them through Row(). Rows are known by index alone, so an index kept
 * from before a removal may name another gateway afterwards.
 */
#include "app/gateway_table.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unordered_set>

#include "fleet/host_list.h"
#include "platform/ipv4_address.h"

namespace {

// Text of blanks alone gives an empty view, and the early return keeps npos out of the subtraction
// below. The view points into strText and must not outlive it.
std::string_view Trimmed(std::string_view strText) {
    const std::size_t uFirst = strText.find_first_not_of(" \t\r\n");
    if (uFirst == std::string_view::npos) {
        return {};
    }
    return strText.substr(uFirst, strText.find_last_not_of(" \t\r\n") - uFirst + 1);
}

std::string RateText(const CGatewayRow& row) {
    // No time yet would divide by zero, and no bytes yet would show a meaningless 0.0; the cell
    // stays blank for both.
    if (row.uAttemptMs == 0 || row.uBytesSent == 0) {
        return {};
    }
    // Bytes per millisecond equal thousands of bytes per second, so no factor is needed: 1,500,000
    // bytes in 1000 ms give 1500, shown as "1.5 MB/s".
    const double dKilobytesPerSecond =
        static_cast<double>(row.uBytesSent) / static_cast<double>(row.uAttemptMs);
    char szText[32];
    if (dKilobytesPerSecond >= 1000.0) {
        std::snprintf(szText, sizeof szText, "%.1f MB/s", dKilobytesPerSecond / 1000.0);
    } else {
        std::snprintf(szText, sizeof szText, "%.1f kB/s", dKilobytesPerSecond);
    }
    return szText;
}

}  // namespace

std::vector<std::string> CGatewayTable::Hosts() const {
    std::vector<std::string> vecHosts;
    vecHosts.reserve(m_vecRows.size());
    for (const CGatewayRow& row : m_vecRows) {
        vecHosts.push_back(row.strHost);
    }
    return vecHosts;
}

std::string CGatewayTable::Add(std::string_view strText) {
    const std::string strHost(Trimmed(strText));
    std::string strProblem = HostProblem(strHost);
    // A duplicate is no problem to report: strProblem stays empty and the table is left as it was.
    if (strProblem.empty() && !Lists(strHost)) {
        m_vecRows.emplace_back().strHost = strHost;
    }
    return strProblem;
}

std::string CGatewayTable::AddLines(std::string_view strText) {
    std::vector<std::string> vecHosts;
    std::string strError;
    // The lines are parsed into a list of their own first, so a bad line returns before the table
    // is touched.
    if (!ParseHostLines(strText, &vecHosts, &strError)) {
        return strError;
    }
    AddAll(vecHosts);
    return {};
}

std::string CGatewayTable::Import(const std::string& strPath) {
    std::vector<std::string> vecHosts;
    std::string strError;
    if (!ReadHostsFile(strPath, &vecHosts, &strError)) {
        return strError;
    }
    AddAll(vecHosts);
    return {};
}

void CGatewayTable::Remove(std::vector<std::size_t> vecRows) {
    // Erasing from the highest index down keeps the smaller ones valid. Sorting also brings
    // repeats together, which std::unique needs: {1, 3, 1} becomes {3, 1}, and row 1 is erased
    // once, not along with its successor.
    std::sort(vecRows.begin(), vecRows.end(), std::greater<>());
    vecRows.erase(std::unique(vecRows.begin(), vecRows.end()), vecRows.end());
    for (const std::size_t uRow : vecRows) {
        if (uRow < m_vecRows.size()) {
            m_vecRows.erase(m_vecRows.begin() + static_cast<std::ptrdiff_t>(uRow));
        }
    }
}

// uRow must be below RowCount(); it is not checked. Whatever the run has not told yet shows as an
// empty cell.
std::string CGatewayTable::CellText(std::size_t uRow, GatewayColumn eColumn) const {
    const CGatewayRow& row = m_vecRows[uRow];
    switch (eColumn) {
        case GatewayColumn::Gateway:
            return row.strHost;
        case GatewayColumn::Address:
            return row.address ? FormatDottedIPv4(*row.address) : std::string();
        case GatewayColumn::State:
            return row.state ? GatewayStateWord(*row.state) : "";
        case GatewayColumn::Progress: {
            const std::optional<int> nPerMille = ProgressPerMille(uRow);
            // The division drops the fraction, so 999 per mille still reads 99% and 100% appears
            // only once every byte is sent.
            return nPerMille ? std::to_string(*nPerMille / 10) + "%" : std::string();
        }
        case GatewayColumn::Rate:
            return RateText(row);
        case GatewayColumn::Attempts:
            return row.nAttempts != 0 ? std::to_string(row.nAttempts) : std::string();
        case GatewayColumn::Outcome:
            return row.strOutcome;
    }
    return {};
}

std::optional<int> CGatewayTable::ProgressPerMille(std::size_t uRow) const {
    const CGatewayRow& row = m_vecRows[uRow];
    // A row without a run, an image size or an attempt has no bar at all, which differs from a bar
    // at 0. The size test also guards the division.
    if (!row.state || row.uImageSize == 0 || row.nAttempts == 0) {
        return std::nullopt;
    }
    // The cap holds the bar at 1000 should more bytes be counted than the image has. Multiplying
    // before dividing keeps the precision: 1500 of 4000 bytes give 375.
    const std::uint64_t uSent = std::min(row.uBytesSent, row.uImageSize);
    return static_cast<int>(uSent * 1000 / row.uImageSize);
}

std::vector<std::size_t> CGatewayTable::FailedRows() const {
    std::vector<std::size_t> vecFailed;
    for (std::size_t i = 0; i < m_vecRows.size(); ++i) {
        const std::optional<FleetGatewayState>& state = m_vecRows[i].state;
        // Rows never run or still under way are left out. So is a row that turned out to be the
        // same gateway as another, since retrying it would address that gateway twice.
        if (state && IsEndState(*state) && *state != FleetGatewayState::Complete &&
            *state != FleetGatewayState::SameAsAnother) {
            vecFailed.push_back(i);
        }
    }
    return vecFailed;
}

// Compares the text exactly, so a host name and the address it resolves to count as two gateways.
bool CGatewayTable::Lists(const std::string& strHost) const {
    return std::ranges::any_of(
        m_vecRows, [&strHost](const CGatewayRow& row) { return row.strHost == strHost; });
}

// A paste of thousands of gateways looks each one up once, rather than along every row.
void CGatewayTable::AddAll(const std::vector<std::string>& vecHosts) {
    std::unordered_set<std::string> setListed;
    for (const CGatewayRow& row : m_vecRows) {
        setListed.insert(row.strHost);
    }
    for (const std::string& strHost : vecHosts) {
        // insert() reports false both for a host already in the table and for one repeated within
        // vecHosts, so the first mention wins and sets the order.
        if (setListed.insert(strHost).second) {
            m_vecRows.emplace_back().strHost = strHost;
        }
    }
}

const char* GatewayStateWord(FleetGatewayState eState) {
    switch (eState) {
        case FleetGatewayState::Resolving:
            return "resolving";
        case FleetGatewayState::Waiting:
            return "waiting";
        case FleetGatewayState::Sending:
            return "sending";
        case FleetGatewayState::SameAsAnother:
            return "same gateway";
        case FleetGatewayState::Complete:
            return "complete";
        case FleetGatewayState::Failed:
            return "failed";
        case FleetGatewayState::Unconfirmed:
            return "unconfirmed";
        case FleetGatewayState::Interrupted:
            return "interrupted";
    }
    return "";
}
