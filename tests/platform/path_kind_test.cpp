#include "platform/path_kind.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class PathKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(m_dir / "fw.bin", "firmware");
        WriteFileBytes(m_dir / "other.bin", "firmware");
        ASSERT_TRUE(std::filesystem::create_directory(m_dir / "folder"));
#ifndef _WIN32
        ASSERT_EQ(mkfifo(m_dir.File("pipe").c_str(), 0600), 0);
        ASSERT_EQ(symlink(m_dir.File("fw.bin").c_str(), m_dir.File("link").c_str()), 0);
        ASSERT_EQ(symlink(m_dir.File("absent").c_str(), m_dir.File("dangling").c_str()), 0);
#endif
    }
    CTempDir m_dir;
};

struct CKindCase {
    const char* pszName;
    PathKind eKind;
};

TEST_F(PathKindTest, TellsWhatStandsAtAPathThroughLinks) {
    const CKindCase CASES[] = {
        {"fw.bin", PathKind::RegularFile}, {"folder", PathKind::Directory},
        {"absent", PathKind::Missing},
// POSIX only: Windows has no named pipe in the file system, and a symbolic link needs a privilege.
#ifndef _WIN32
        {"pipe", PathKind::Other},         {"link", PathKind::RegularFile},
        {"dangling", PathKind::Missing},
#endif
    };
    for (const CKindCase& test : CASES) {
        int nError = -1;
        EXPECT_EQ(KindOfPath(m_dir.File(test.pszName).c_str(), &nError), test.eKind)
            << test.pszName;
        EXPECT_EQ(nError, 0) << test.pszName;
    }
}

// A device is no file of a disk.
TEST_F(PathKindTest, TheNullDeviceIsNoRegularFile) {
#ifdef _WIN32
    EXPECT_EQ(KindOfPath("NUL"), PathKind::Other);
#else
    EXPECT_EQ(KindOfPath("/dev/null"), PathKind::Other);
#endif
}

// Paths are UTF-8 on every system; one that Windows' narrow calls would garble is still found.
TEST_F(PathKindTest, APathInUtf8IsFound) {
    const std::u8string strName = u8"Gateway-\u00FC-\u56FA\u4EF6.bin";
    WriteFileBytes(m_dir.Path() / strName, "firmware");
    const std::string strPath = m_dir.File("") + std::string(strName.begin(), strName.end());
    EXPECT_EQ(KindOfPath(strPath.c_str()), PathKind::RegularFile);
    EXPECT_TRUE(IsSameFile(strPath.c_str(), strPath.c_str()));
}

// POSIX only: Windows tells a file on the way apart from a missing folder by no code of its own.
#ifndef _WIN32
TEST_F(PathKindTest, APathThatCannotBeLookedAtTellsWhy) {
    int nError = 0;
    EXPECT_EQ(KindOfPath(m_dir.File("fw.bin/inside").c_str(), &nError), PathKind::Unreadable);
    EXPECT_EQ(nError, ENOTDIR);
}
#endif

TEST_F(PathKindTest, TheSameFileUnderAnotherNameIsTheSameFile) {
#ifndef _WIN32
    EXPECT_TRUE(IsSameFile(m_dir.File("fw.bin").c_str(), m_dir.File("link").c_str()));
#endif
    EXPECT_TRUE(IsSameFile(m_dir.File("fw.bin").c_str(), m_dir.File("./fw.bin").c_str()));
    EXPECT_FALSE(IsSameFile(m_dir.File("fw.bin").c_str(), m_dir.File("other.bin").c_str()));
    EXPECT_FALSE(IsSameFile(m_dir.File("absent").c_str(), m_dir.File("absent").c_str()));
}

}  // namespace
