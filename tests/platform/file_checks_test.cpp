#include "platform/file_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class FileChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(m_dir / "fw.bin", "firmware");
        WriteFileBytes(m_dir / "empty.bin", "");
        ASSERT_EQ(mkfifo(m_dir.File("pipe").c_str(), 0600), 0);
    }
    CTempDir m_dir;
};

TEST_F(FileChecksTest, OnlyARegularFileCanBeRead) {
    EXPECT_TRUE(CanReadFile(m_dir.File("fw.bin").c_str()));
    EXPECT_TRUE(CanReadFile(m_dir.File("empty.bin").c_str()));
    EXPECT_FALSE(CanReadFile(m_dir.File("absent.bin").c_str()));
    EXPECT_FALSE(CanReadFile(""));
    EXPECT_FALSE(CanReadFile(m_dir.Path().c_str()));
    // Returns at once although no writer holds the pipe.
    EXPECT_FALSE(CanReadFile(m_dir.File("pipe").c_str()));
    EXPECT_FALSE(CanReadFile("/dev/null"));
}

TEST_F(FileChecksTest, OnlyARegularFileOrNothingMayBeReplaced) {
    EXPECT_EQ(ReplacementRefusal(m_dir.File("fw.bin").c_str()), nullptr);
    EXPECT_EQ(ReplacementRefusal(m_dir.File("absent.bin").c_str()), nullptr);
    EXPECT_STREQ(ReplacementRefusal(m_dir.Path().c_str()), "Is a directory");
    EXPECT_STREQ(ReplacementRefusal(m_dir.File("pipe").c_str()), "Not a regular file");
    EXPECT_STREQ(ReplacementRefusal("/dev/null"), "Not a regular file");
    EXPECT_STREQ(ReplacementRefusal(m_dir.File("fw.bin/x").c_str()), "Not a directory");
}

TEST_F(FileChecksTest, AnythingOfThatNameExists) {
    EXPECT_TRUE(PathExists(m_dir.Path().c_str()));
    EXPECT_TRUE(PathExists(m_dir.File("fw.bin").c_str()));
    EXPECT_TRUE(PathExists(m_dir.File("pipe").c_str()));
    EXPECT_FALSE(PathExists(m_dir.File("absent").c_str()));
    EXPECT_FALSE(PathExists(""));
}

}  // namespace
