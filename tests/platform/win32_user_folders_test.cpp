/*
 * Checks how FindUserFolder turns the profile variables of the environment into folders, and which
 * error it gives without them. Each test first sets both variables through CScopedVariable, whose
 * destructor puts the earlier values back, so the tests leave the environment as they found it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/user_folders.h"

namespace {

// An environment variable set or unset for the test's time, as it was afterwards; the runtime
// keeps its wide environment, which the program reads, in step.
class CScopedVariable {
public:
    CScopedVariable(const wchar_t* pszName, const std::optional<std::wstring>& value)
        : m_pszName(pszName) {
        // The old value is copied before Set runs, since the pointer leads into the runtime's own
        // environment, which Set changes.
        if (const wchar_t* pszOld = _wgetenv(pszName)) {
            m_old = pszOld;
        }
        Set(value);
    }
    ~CScopedVariable() { Set(m_old); }
    CScopedVariable(const CScopedVariable&) = delete;
    CScopedVariable& operator=(const CScopedVariable&) = delete;

private:
    // An empty value removes the variable.
    void Set(const std::optional<std::wstring>& value) {
        _wputenv_s(m_pszName, value ? value->c_str() : L"");
    }

    // Only the pointer is kept, so the name must outlive the object, as a literal does.
    const wchar_t* m_pszName;
    std::optional<std::wstring> m_old;
};

TEST(Win32UserFoldersTest, AreTheProfilesFoldersOfTheProgram) {
    const CScopedVariable roaming(L"APPDATA", L"C:\\Users\\Опер\\AppData\\Roaming");
    // This value ends in a backslash and APPDATA's does not; both results must have exactly one
    // before the program's folder.
    const CScopedVariable local(L"LOCALAPPDATA", L"C:\\Users\\Опер\\AppData\\Local\\");
    EXPECT_EQ(FindUserFolder(UserFolderKind::Settings).strPath,
              "C:\\Users\\Опер\\AppData\\Roaming\\VOIP Upgrade");
    EXPECT_EQ(FindUserFolder(UserFolderKind::State).strPath,
              "C:\\Users\\Опер\\AppData\\Local\\VOIP Upgrade");
}

TEST(Win32UserFoldersTest, TellWhichVariableIsMissing) {
    const CScopedVariable roaming(L"APPDATA", std::nullopt);
    const CScopedVariable local(L"LOCALAPPDATA", std::nullopt);
    const CUserFolder settings = FindUserFolder(UserFolderKind::Settings);
    const CUserFolder state = FindUserFolder(UserFolderKind::State);
    EXPECT_FALSE(settings.IsKnown());
    EXPECT_EQ(settings.strError, "No profile folder: APPDATA is not set");
    EXPECT_FALSE(state.IsKnown());
    EXPECT_EQ(state.strError, "No profile folder: LOCALAPPDATA is not set");
}

}  // namespace
