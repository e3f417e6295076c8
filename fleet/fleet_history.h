#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fleet/gateway_result.h"
#include "image/upgrade_file_type.h"
#include "platform/file_api.h"

// The history's name in the program's state folder.
inline constexpr const char* HISTORY_FILE_NAME = "history.jsonl";

// What the history records of a gateway's upgrade beside its result: what was sent, and when.
struct CHistoryEntry {
    std::chrono::system_clock::time_point time;  // when the gateway's result came
    UpgradeFileType eKind = UpgradeFileType::Firmware;
    std::string strFile;     // the operator's file, as chosen
    std::uint16_t nCrc = 0;  // the CRC in the header of the image that was sent
};

// A gateway's line of the history: its result as GatewayResultJson gives it, then "time" (UTC in
// ISO 8601, to the second: "2026-12-18T04:19:47Z"), "kind" (the kind's word on the command
// line), "file" (the operator's file without its folder) and "crc" ("0x" and four hex digits, as
// the inspector shows it).
nlohmann::ordered_json HistoryJson(const CGatewayResult& result, const CHistoryEntry& entry);

// The record of every gateway's upgrade in a folder of the program's, kept across runs: JSON
// Lines in HISTORY_FILE_NAME, a line appended as each gateway's result comes, so that an upgrade
// already done stays recorded whatever becomes of the program afterwards.
class CFleetHistory final {
public:
    explicit CFleetHistory(std::string strFolder, IFileApi& files = SystemFileApi());

    const std::string& Path() const { return m_strPath; }

    // Appends the gateway's line: the folder made when it is missing, the file opened to append
    // and the whole line written at once, then closed, so that no part of it waits in the
    // program. Empty when it was written, else why not, as text for a log line: the record fails,
    // never the upgrade.
    std::string Append(const CGatewayResult& result, const CHistoryEntry& entry) const;

private:
    std::string m_strFolder;
    std::string m_strPath;
    IFileApi& m_files;
};
