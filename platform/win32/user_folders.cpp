#include "platform/user_folders.h"

#include <cstdlib>

#include "platform/win32/wide_text.h"

namespace {

constexpr const char* PROGRAM_FOLDER = "\\VOIP Upgrade";

}  // namespace

// From the environment, which Windows gives every process of a logon with the profile's folders,
// redirected ones included, rather than SHGetKnownFolderPath: its result is freed with
// CoTaskMemFree, which would load COM into every start of a program for two paths. The settings
// roam with the profile; the history stays on the machine that made it.
CUserFolder FindUserFolder(UserFolderKind eKind) {
    const bool bSettings = eKind == UserFolderKind::Settings;
    const wchar_t* pszBase = ::_wgetenv(bSettings ? L"APPDATA" : L"LOCALAPPDATA");
    if (pszBase == nullptr || *pszBase == L'\0') {
        return {{},
                bSettings ? "No profile folder: APPDATA is not set"
                          : "No profile folder: LOCALAPPDATA is not set"};
    }
    std::string strBase = Utf8Text(pszBase);
    while (!strBase.empty() && (strBase.back() == '\\' || strBase.back() == '/')) {
        strBase.pop_back();
    }
    return {strBase + PROGRAM_FOLDER, {}};
}
