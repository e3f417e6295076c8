#include "image/path_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Each case as Linux and as Windows read it: Windows also separates with its backslash and ends a
// folder part at a colon, elsewhere both belong to the name.
#ifdef _WIN32
constexpr bool ON_WINDOWS = true;
#else
constexpr bool ON_WINDOWS = false;
#endif

struct CComponentCase {
    const char* pszPath;
    const char* pszOnLinux;
    const char* pszOnWindows;
};

void PrintTo(const CComponentCase& value, std::ostream* pOut) {
    *pOut << value.pszPath;
}

class LastPathComponentTest : public testing::TestWithParam<CComponentCase> {};

TEST_P(LastPathComponentTest, IsWhatFollowsTheFolderPartOfThisSystem) {
    const CComponentCase& c = GetParam();
    EXPECT_STREQ(LastPathComponent(c.pszPath), ON_WINDOWS ? c.pszOnWindows : c.pszOnLinux);
}

constexpr CComponentCase COMPONENT_CASES[] = {
    {"C:/gw/fw.bin", "fw.bin", "fw.bin"},
    {"fw.bin", "fw.bin", "fw.bin"},
    {"/tmp/gw/", "", ""},
    {"C:\\gw.old\\fw", "C:\\gw.old\\fw", "fw"},
    {"C:\\gw/sub\\fw.bin", "sub\\fw.bin", "fw.bin"},
    {"/tmp/gw\\fw.bin", "gw\\fw.bin", "fw.bin"},
    // A drive-relative path: the file in the current folder of that drive.
    {"Y:up.bin", "Y:up.bin", "up.bin"},
    // Remote names: a local name on Windows never holds a colon, which would name a stream.
    {"C:cfg.ini", "C:cfg.ini", "cfg.ini"},
    {"a:b:c", "a:b:c", "c"},
    {"cfg/a:b", "a:b", "b"},
    {"name:", "name:", ""},
};

INSTANTIATE_TEST_SUITE_P(Examples, LastPathComponentTest, testing::ValuesIn(COMPONENT_CASES));

struct CJoinCase {
    const char* pszFolder;
    const char* pszName;
    const char* pszOnLinux;
    const char* pszOnWindows;
};

void PrintTo(const CJoinCase& value, std::ostream* pOut) {
    *pOut << value.pszFolder << " + " << value.pszName;
}

class JoinPathTest : public testing::TestWithParam<CJoinCase> {};

TEST_P(JoinPathTest, NamesTheFileInThatFolder) {
    const CJoinCase& c = GetParam();
    EXPECT_EQ(JoinPath(c.pszFolder, c.pszName), ON_WINDOWS ? c.pszOnWindows : c.pszOnLinux);
}

constexpr CJoinCase JOIN_CASES[] = {
    {"/tmp/gw", "fw.bin", "/tmp/gw/fw.bin", "/tmp/gw\\fw.bin"},
    {"C:\\gw", "fw.bin", "C:\\gw/fw.bin", "C:\\gw\\fw.bin"},
    {".", "fw.bin", "./fw.bin", ".\\fw.bin"},
    // A bare drive is its current folder; a separator after it would be the drive's root.
    {"Y:", "probe.bin", "Y:/probe.bin", "Y:probe.bin"},
    // A folder that ends in a separator takes no second one: "\\name" would be a network path.
    {"\\", "probe.bin", "\\/probe.bin", "\\probe.bin"},
    {"C:\\", "probe.bin", "C:\\/probe.bin", "C:\\probe.bin"},
    {"/tmp/gw/", "fw.bin", "/tmp/gw//fw.bin", "/tmp/gw/fw.bin"},
};

INSTANTIATE_TEST_SUITE_P(Examples, JoinPathTest, testing::ValuesIn(JOIN_CASES));

}  // namespace
