/*
 * Keeps the operator's settings as one JSON file in a folder. Load reads the file whole and has it
 * parsed, and text that cannot be used goes to SetAside, which renames it so that a later Save
 * does not overwrite it. Load tells of trouble in a log line beside default settings, Save in the
 * text it returns.
 */
#include "app/settings_file.h"

#include <cerrno>
#include <utility>

#include "app/settings_json.h"
#include "app/whole_file.h"
#include "image/path_name.h"
#include "platform/file.h"
#include "platform/file_moves.h"
#include "platform/user_folders.h"

// The path is joined from m_strFolder because strFolder has been moved from by then, so
// m_strFolder must stay declared before m_strPath.
CSettingsFile::CSettingsFile(std::string strFolder, IFileApi& files)
    : m_strFolder(std::move(strFolder)),
      m_strPath(JoinPath(m_strFolder, SETTINGS_FILE_NAME)),
      m_files(files) {}

// A file that cannot be opened is left where it is: what keeps it from being read (its
// permissions, say) is no damage of its own.
CSettingsLoad CSettingsFile::Load() const {
    CSettingsLoad load;
    CFile file(m_files);
    std::string strText;
    if (!file.Open(m_strPath.c_str(), CFile::Mode::Read) || !ReadWholeFile(file, strText)) {
        if (file.Error() != ENOENT) {
            load.strLogLine = "The settings in " + m_strPath + " cannot be read (" +
                              file.ErrorText() + "); the defaults are used";
        }
        return load;
    }
    // Done with before it may be moved aside.
    file.Close();
    // On a fault load.settings still holds the defaults, as ReadSettingsJson fills it only on
    // success. An empty file counts as damaged, since empty text is not JSON.
    const std::string strFault = ReadSettingsJson(strText, load.settings);
    if (!strFault.empty()) {
        load.strLogLine = SetAside(strFault);
    }
    return load;
}

std::string CSettingsFile::SetAside(const std::string& strFault) const {
    const std::string strAside = MoveAside(m_strPath, m_strPath + DAMAGED_SUFFIX);
    if (strAside.empty()) {
        return "The settings in " + m_strPath + " are damaged (" + strFault +
               ") and cannot be set aside (" + FileErrorText(errno) +
               "); the defaults are used and will replace them when saved";
    }
    return "The settings in " + m_strPath + " are damaged (" + strFault + "); they were moved to " +
           strAside + " and the defaults are used";
}

std::string CSettingsFile::Save(const CFleetSettings& settings) const {
    // The folder comes first, as the new file is written inside it before the rename.
    std::string strError = MakeFolder(m_strFolder);
    if (!strError.empty()) {
        return strError;
    }
    strError = ReplaceFileWith(m_strPath, SettingsJsonText(settings), m_files);
    if (!strError.empty()) {
        return "Cannot save the settings to " + m_strPath + ": " + strError;
    }
    return {};
}
