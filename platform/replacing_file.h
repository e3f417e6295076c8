#pragma once

#include <string>

#include "platform/file.h"
#include "platform/file_api.h"
#include "platform/held_file.h"

// Appended to the name that a new file is written under before it takes a final path.
inline constexpr const char* TEMPORARY_SUFFIX = ".tmp";

// A file that takes its final path only once it is complete: "write beside, then rename", for
// every file the programs write. It is written under a new name beside that path, created
// exclusively (CreateNewFile), so that no link standing there is ever written through; the rename
// then replaces the final path's name and never what that name pointed to. Until Commit succeeds,
// whatever stood at the final path is as it was; a new file that took no name goes with this
// object. Its calls go through files, where tests put their faults.
class CReplacingFile {
public:
    explicit CReplacingFile(std::string strFinalPath, IFileApi& files = SystemFileApi());
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    const std::string& FinalPath() const { return m_strFinalPath; }

    // Creates the new file under strStem with TEMPORARY_SUFFIX, or the first free numbered name
    // after that; the final path is the stem when none is given. false when none could be
    // created, with File().Error() telling why.
    bool Create();
    bool Create(const std::string& strStem);
    // The new file, open for writing and reading back.
    CFile& File() { return m_file; }
    // Closes the new file; false, with File().Error() telling why, when the system reports a write
    // error that it delayed until now.
    bool Close();
    // Closes the new file and gives it the final path. false, with errno set, when either failed:
    // the new file then stays under its own name until KeepAs or the end of this object. With
    // pHeld, the file that took the final path stays open there for reading: a descriptor taken
    // before the close, so that nothing that comes to stand at either name meanwhile is ever
    // taken for it.
    bool Commit(CHeldFile* pHeld = nullptr);
    // Closes the new file and gives it strPath in place of whatever stood there; where even that
    // fails, it keeps the name it was written under. Either way it is no longer this object's.
    void KeepAs(const std::string& strPath);

private:
    bool Hold(CHeldFile* pHeld);
    void Discard();

    std::string m_strFinalPath;
    std::string m_strNewPath;
    CFile m_file;
    bool m_bCloseFailed = false;
};
