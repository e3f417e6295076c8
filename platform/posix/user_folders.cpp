#include "platform/user_folders.h"

#include <cstdlib>

namespace {

constexpr const char* PROGRAM_FOLDER = "/voipupgrade";

// The XDG base directory rules: a variable that is unset, empty or relative counts as unset, and
// the folder is then the default under the home folder.
bool IsAbsolute(const char* pszPath) {
    return pszPath != nullptr && pszPath[0] == '/';
}

// strBase, with the slashes that end it left out, followed by strUnder.
std::string FolderUnder(std::string strBase, const std::string& strUnder) {
    while (!strBase.empty() && strBase.back() == '/') {
        strBase.pop_back();
    }
    return strBase + strUnder;
}

}  // namespace

CUserFolder FindUserFolder(UserFolderKind eKind) {
    const bool bSettings = eKind == UserFolderKind::Settings;
    const char* pszBase = std::getenv(bSettings ? "XDG_CONFIG_HOME" : "XDG_STATE_HOME");
    if (IsAbsolute(pszBase)) {
        return {FolderUnder(pszBase, PROGRAM_FOLDER), {}};
    }
    const char* pszHome = std::getenv("HOME");
    if (!IsAbsolute(pszHome)) {
        return {{}, "No home folder: HOME is not an absolute path"};
    }
    return {FolderUnder(pszHome,
                        std::string(bSettings ? "/.config" : "/.local/state") + PROGRAM_FOLDER),
            {}};
}
