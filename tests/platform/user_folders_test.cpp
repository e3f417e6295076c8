/*
 * Runs MakeFolder on real temporary directories. The function reports by its returned string:
 * empty means that the folder stands, anything else is a message for the operator.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/path_kind.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Every folder on the way is made, with any name the operator's system takes.
TEST(MakeFolderTest, MakesTheFolderWithThoseAboveIt) {
    CTempDir dir;
    const std::string strPath = dir.File("home") + "/профиль/.local/state/voipupgrade";
    EXPECT_EQ(MakeFolder(strPath), "");
    EXPECT_EQ(KindOfPath(strPath.c_str()), PathKind::Directory);
    EXPECT_EQ(MakeFolder(strPath), "") << "a folder that stands already";
}

TEST(MakeFolderTest, TellsWhyAFolderCannotBeMade) {
    CTempDir dir;
    WriteFileBytes(dir / "profile", "a file");
    // A plain file stands where a parent folder is needed, which stops even root.
    const std::string strPath = dir.File("profile") + "/voipupgrade";
    const std::string strError = MakeFolder(strPath);
    EXPECT_EQ(strError.rfind("Cannot make the folder " + strPath + ": ", 0), 0U) << strError;
    // Strictly longer than the prefix: a reason must follow the colon.
    EXPECT_GT(strError.size(), ("Cannot make the folder " + strPath + ": ").size());
}

}  // namespace
