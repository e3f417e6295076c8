/*
 * Checks where FindUserFolder puts the settings and state folders for different values of
 * XDG_CONFIG_HOME, XDG_STATE_HOME and HOME. Each test sets these variables through scoped objects,
 * asks for both folders and compares the paths, and the table-driven test compares the error texts
 * too. The environment belongs to the whole process, so the scoped objects put the former values
 * back when a test ends.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/user_folders.h"

namespace {

// An environment variable set or unset for the test's time, as it was afterwards.
class CScopedVariable {
public:
    CScopedVariable(const char* pszName, const std::optional<std::string>& value)
        : m_pszName(pszName) {
        // The old value is copied before Set runs, because setenv may invalidate the pointer
        // getenv returned. A variable that was not set leaves m_old empty, and the destructor then
        // unsets it again.
        if (const char* pszOld = getenv(pszName)) {
            m_old = pszOld;
        }
        Set(value);
    }
    ~CScopedVariable() { Set(m_old); }
    // A copy would restore the variable a second time, perhaps over a value set since.
    CScopedVariable(const CScopedVariable&) = delete;
    CScopedVariable& operator=(const CScopedVariable&) = delete;

private:
    // An empty string still sets the variable; only nullopt removes it. The cases "Empty" and
    // "Unset" depend on this difference.
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(m_pszName, value->c_str(), 1);
        } else {
            unsetenv(m_pszName);
        }
    }

    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_pszName;
    std::optional<std::string> m_old;
};

struct CXdgCase {
    const char* pszName;
    std::optional<std::string> strXdg;   // XDG_CONFIG_HOME or XDG_STATE_HOME; nullopt: unset
    std::optional<std::string> strHome;  // HOME
    std::string strSettings;             // what each folder is; empty: none, for want of a home
    std::string strState;
};

// Lets GoogleTest print a case by its name when a test fails.
std::ostream& operator<<(std::ostream& out, const CXdgCase& xdg) {
    return out << xdg.pszName;
}

// An absolute XDG value wins, with no doubled slash: "/srv/xdg/" gives "/srv/xdg/voipupgrade". An
// empty or relative one counts as unset and falls back to HOME, with ".config" for settings and
// ".local/state" for state. HOME must be absolute as well, so "RelativeHome" ends with no folder
// at all.
const CXdgCase XDG_CASES[] = {
    {"Set", "/srv/xdg", "/home/op", "/srv/xdg/voipupgrade", "/srv/xdg/voipupgrade"},
    {"SetWithASlash", "/srv/xdg/", "/home/op", "/srv/xdg/voipupgrade", "/srv/xdg/voipupgrade"},
    {"Root", "/", "/home/op", "/voipupgrade", "/voipupgrade"},
    {"NonAscii", "/home/опер/конф", "/home/op", "/home/опер/конф/voipupgrade",
     "/home/опер/конф/voipupgrade"},
    {"Unset", std::nullopt, "/home/op", "/home/op/.config/voipupgrade",
     "/home/op/.local/state/voipupgrade"},
    {"Empty", "", "/home/op", "/home/op/.config/voipupgrade", "/home/op/.local/state/voipupgrade"},
    {"Relative", "xdg", "/home/op", "/home/op/.config/voipupgrade",
     "/home/op/.local/state/voipupgrade"},
    {"HomeWithASlash", std::nullopt, "/home/op/", "/home/op/.config/voipupgrade",
     "/home/op/.local/state/voipupgrade"},
    {"SetWithoutAHome", "/srv/xdg", std::nullopt, "/srv/xdg/voipupgrade", "/srv/xdg/voipupgrade"},
    {"NoHome", std::nullopt, std::nullopt, "", ""},
    {"RelativeHome", "relative", "home/op", "", ""},
};

class XdgFolderTest : public ::testing::TestWithParam<CXdgCase> {};

TEST_P(XdgFolderTest, FollowsTheBaseDirectoryRules) {
    // Both variables get the same value, so one row covers both kinds of folder.
    const CScopedVariable config("XDG_CONFIG_HOME", GetParam().strXdg);
    const CScopedVariable state("XDG_STATE_HOME", GetParam().strXdg);
    const CScopedVariable home("HOME", GetParam().strHome);
    const CUserFolder settings = FindUserFolder(UserFolderKind::Settings);
    const CUserFolder stateFolder = FindUserFolder(UserFolderKind::State);
    EXPECT_EQ(settings.strPath, GetParam().strSettings);
    EXPECT_EQ(stateFolder.strPath, GetParam().strState);
    const char* pszNoHome = "No home folder: HOME is not an absolute path";
    // The error must be empty exactly when the folder is known.
    EXPECT_EQ(settings.strError, settings.IsKnown() ? "" : pszNoHome);
    EXPECT_EQ(stateFolder.strError, stateFolder.IsKnown() ? "" : pszNoHome);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, XdgFolderTest, ::testing::ValuesIn(XDG_CASES),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Each kind reads its own variable.
TEST(XdgFolderKindsTest, ReadEachTheirOwnVariable) {
    // Different values would show up a kind that read the other's variable, which the table with
    // its shared value cannot.
    const CScopedVariable config("XDG_CONFIG_HOME", "/srv/config");
    const CScopedVariable state("XDG_STATE_HOME", "/srv/state");
    EXPECT_EQ(FindUserFolder(UserFolderKind::Settings).strPath, "/srv/config/voipupgrade");
    EXPECT_EQ(FindUserFolder(UserFolderKind::State).strPath, "/srv/state/voipupgrade");
}

}  // namespace
