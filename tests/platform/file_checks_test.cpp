#include "platform/file_checks.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class FileChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(m_dir / "fw.bin", "firmware");
        WriteFileBytes(m_dir / "empty.bin", "");
#ifndef _WIN32
        ASSERT_EQ(mkfifo(m_dir.File("pipe").c_str(), 0600), 0);
#endif
    }
    CTempDir m_dir;
};

// A device, which is no file of a disk.
#ifdef _WIN32
constexpr const char* NULL_DEVICE = "\\\\.\\NUL";
#else
constexpr const char* NULL_DEVICE = "/dev/null";
#endif

TEST_F(FileChecksTest, OnlyARegularFileCanBeRead) {
    EXPECT_TRUE(CanReadFile(m_dir.File("fw.bin").c_str()));
    EXPECT_TRUE(CanReadFile(m_dir.File("empty.bin").c_str()));
    EXPECT_FALSE(CanReadFile(m_dir.File("absent.bin").c_str()));
    EXPECT_FALSE(CanReadFile(""));
    EXPECT_FALSE(CanReadFile(m_dir.Path().string().c_str()));
    EXPECT_FALSE(CanReadFile(NULL_DEVICE));
    // POSIX only, as are named pipes in the file system: returns at once although no writer holds
    // the pipe.
#ifndef _WIN32
    EXPECT_FALSE(CanReadFile(m_dir.File("pipe").c_str()));
#endif
}

TEST_F(FileChecksTest, OnlyARegularFileOrNothingMayBeReplaced) {
    EXPECT_EQ(ReplacementRefusal(m_dir.File("fw.bin").c_str()), nullptr);
    EXPECT_EQ(ReplacementRefusal(m_dir.File("absent.bin").c_str()), nullptr);
    EXPECT_STREQ(ReplacementRefusal(m_dir.Path().string().c_str()), "Is a directory");
    EXPECT_STREQ(ReplacementRefusal(NULL_DEVICE), "Not a regular file");
#ifndef _WIN32
    EXPECT_STREQ(ReplacementRefusal(m_dir.File("pipe").c_str()), "Not a regular file");
    // POSIX only: Windows tells a file on the way apart from a missing folder by no code of its
    // own.
    EXPECT_STREQ(ReplacementRefusal(m_dir.File("fw.bin/x").c_str()), "Not a directory");
#endif
}

TEST_F(FileChecksTest, AnythingOfThatNameExists) {
    EXPECT_TRUE(PathExists(m_dir.Path().string().c_str()));
    EXPECT_TRUE(PathExists(m_dir.File("fw.bin").c_str()));
#ifndef _WIN32
    EXPECT_TRUE(PathExists(m_dir.File("pipe").c_str()));
#endif
    EXPECT_FALSE(PathExists(m_dir.File("absent").c_str()));
    EXPECT_FALSE(PathExists(""));
}

}  // namespace
