#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fleet/fleet_observer.h"

// The columns of the operator's table of gateways, in the order shown.
enum class GatewayColumn : std::uint8_t {
    Gateway,   // as the operator typed it
    Address,   // once resolved
    State,     // where its last run left it
    Progress,  // bytes sent of the image, drawn as a bar
    Rate,      // of the attempt under way, or of the last one
    Attempts,
    Outcome,  // the last attempt's final report, with its code
};
inline constexpr std::size_t GATEWAY_COLUMN_COUNT = 7;

// One gateway of the table: what the operator named and what its last run told of it.
struct CGatewayRow {
    std::string strHost;
    std::optional<std::uint32_t> address;    // host byte order
    std::optional<FleetGatewayState> state;  // none until a run takes the row
    std::uint64_t uBytesSent = 0;            // of the attempt under way, or of the last one
    std::uint64_t uImageSize = 0;            // of the run that took the row
    std::uint64_t uAttemptMs = 0;            // what that attempt has taken so far
    unsigned nAttempts = 0;
    std::string strOutcome;  // "text (code)", empty before a final report
};

// The gateways the operator has listed, in the order listed, each text once.
class CGatewayTable {
public:
    std::size_t RowCount() const { return m_vecRows.size(); }
    const CGatewayRow& Row(std::size_t uRow) const { return m_vecRows[uRow]; }
    CGatewayRow& Row(std::size_t uRow) { return m_vecRows[uRow]; }
    std::vector<std::string> Hosts() const;

    // Adds the gateway strText names (blanks around it dropped). Empty when it was added or was
    // listed already, else why it names no gateway.
    std::string Add(std::string_view strText);
    // Adds every gateway of a pasted text or a hosts file, by the hosts file's rules; on the
    // first line that names no gateway nothing is added, and why is given with the line's number.
    std::string AddLines(std::string_view strText);
    std::string Import(const std::string& strPath);

    // Removes the rows (any order, repeats allowed), or all of them.
    void Remove(std::vector<std::size_t> vecRows);
    void Clear() { m_vecRows.clear(); }

    // What the table shows in a cell, and the bar of the progress column in per mille.
    std::string CellText(std::size_t uRow, GatewayColumn eColumn) const;
    std::optional<int> ProgressPerMille(std::size_t uRow) const;

    // The rows whose last run ended without the gateway upgraded.
    std::vector<std::size_t> FailedRows() const;

private:
    bool Lists(const std::string& strHost) const;
    void AddAll(const std::vector<std::string>& vecHosts);

    std::vector<CGatewayRow> m_vecRows;
};

// The word for a state, as the table and the exports show it.
const char* GatewayStateWord(FleetGatewayState eState);
