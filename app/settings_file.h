#pragma once

#include <string>

#include "app/fleet_settings.h"
#include "platform/file_api.h"

// The settings' name in the program's settings folder, and what a damaged one is set aside as.
inline constexpr const char* SETTINGS_FILE_NAME = "settings.json";
inline constexpr const char* DAMAGED_SUFFIX = ".damaged";

// Settings as loaded, and the one line for the window's log that tells what went wrong; empty
// when nothing did.
struct CSettingsLoad {
    CFleetSettings settings;
    std::string strLogLine;
};

// The operator's window's settings file in a folder of the program's.
class CSettingsFile final {
public:
    explicit CSettingsFile(std::string strFolder, IFileApi& files = SystemFileApi());

    const std::string& Path() const { return m_strPath; }

    // The settings saved last; the defaults, silently, when none were ever saved. A file that
    // cannot be used is set aside beside it under the first free name of settings.json.damaged,
    // .damaged.1, ..., never lost unseen, and the defaults come with a line naming both files.
    CSettingsLoad Load() const;
    // Saves settings, making the folder when it is missing: the file written new and renamed
    // into place, so that the settings saved before stay whole until the new ones are. Empty when
    // they were saved, else why not, as text for a log line.
    std::string Save(const CFleetSettings& settings) const;

private:
    std::string SetAside(const std::string& strFault) const;

    std::string m_strFolder;
    std::string m_strPath;
    IFileApi& m_files;
};
