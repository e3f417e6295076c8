/*
 * Builds a history record by adding fields to the JSON of a gateway's result, and appends it to
 * the history file as one line. Append goes through folder, open, write and close anew for each
 * record, so no file stays open between calls. The first step that fails ends the call and
 * supplies the text returned.
 */
#include "fleet/fleet_history.h"

#include <cstdio>
#include <utility>

#include "fleet/gateway_result_json.h"
#include "fleet/json_line.h"
#include "image/path_name.h"
#include "image/upgrade_kinds.h"
#include "platform/file.h"
#include "platform/user_folders.h"

namespace {

std::string UtcText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // floor goes to the earlier second even for times before 1970, where a plain cast would round
    // towards zero.
    const sys_seconds seconds = floor<std::chrono::seconds>(time);
    const sys_days day = floor<days>(seconds);
    const year_month_day date(day);
    // What is left after taking off the day is the time since midnight: 15587 seconds become
    // 04:19:47.
    const hh_mm_ss clock(seconds - day);
    char szText[32];
    std::snprintf(szText, sizeof szText, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return szText;
}

std::string CrcText(std::uint16_t nCrc) {
    // "0x", four digits and the terminating null take seven bytes; 0x2B is padded to "0x002B".
    char szText[8];
    std::snprintf(szText, sizeof szText, "0x%04X", static_cast<unsigned>(nCrc));
    return szText;
}

}  // namespace

nlohmann::ordered_json HistoryJson(const CGatewayResult& result, const CHistoryEntry& entry) {
    nlohmann::ordered_json object = GatewayResultJson(result);
    // ordered_json keeps the order of insertion, so these fields follow those of the result; one
    // that bore the same name would be overwritten in its place.
    object["time"] = UtcText(entry.time);
    object["kind"] = FindUpgradeKind(entry.eKind)->pszWord;
    object["file"] = LastPathComponent(entry.strFile.c_str());
    object["crc"] = CrcText(entry.nCrc);
    return object;
}

// The path is built from the member, since the parameter has been moved from by then. That needs
// m_strFolder to be declared before m_strPath.
CFleetHistory::CFleetHistory(std::string strFolder, IFileApi& files)
    : m_strFolder(std::move(strFolder)),
      m_strPath(JoinPath(m_strFolder, HISTORY_FILE_NAME)),
      m_files(files) {}

std::string CFleetHistory::Append(const CGatewayResult& result, const CHistoryEntry& entry) const {
    std::string strError = MakeFolder(m_strFolder);
    if (!strError.empty()) {
        return strError;
    }
    const std::string strLine = JsonLine(HistoryJson(result, entry));
    CFile file(m_files);
    // The chain stops at the first step that fails, so ErrorText is asked right after it. Close
    // counts as a step because a write error may show only there.
    if (!file.Open(m_strPath.c_str(), CFile::Mode::Append) ||
        !file.Write(strLine.data(), strLine.size()) || !file.Close()) {
        return "Cannot add " + result.strHost + " to the history " + m_strPath + ": " +
               file.ErrorText();
    }
    return {};
}
