#pragma once

#include <cstdio>
#include <string>

#include "platform/held_file.h"

// A file that takes its final path only once it is complete. It is written under a new name
// beside that path, created exclusively, so that no link standing there is ever written through;
// rename(2) then replaces the final path's name and never what that name pointed to. Until
// Commit succeeds, whatever stood at the final path is as it was, and the new file goes with this
// object.
class CReplacingFile {
public:
    explicit CReplacingFile(const char* pszFinalPath);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    const std::string& FinalPath() const { return m_strFinalPath; }

    // The new file, open for writing and reading back, untranslated; nullptr with errno set when
    // none could be created.
    std::FILE* Create();
    // Closes the new file; false when the system reports a write error that it delayed until now.
    bool Close();
    // Closes the new file and gives it the final path. false, with errno set, when either failed:
    // the new file is then gone. With pHeld, the file that took the final path stays open there
    // for reading: a descriptor taken before the close, so that nothing that comes to stand at
    // either name meanwhile is ever taken for it.
    bool Commit(CHeldFile* pHeld = nullptr);

private:
    bool Hold(CHeldFile* pHeld) const;
    void Discard();

    std::string m_strFinalPath;
    std::string m_strNewPath;
    std::FILE* m_pFile = nullptr;
    bool m_bCloseFailed = false;
};
