#include "platform/path_kind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class PathKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(m_dir / "fw.bin", "firmware");
        WriteFileBytes(m_dir / "other.bin", "firmware");
        ASSERT_EQ(mkfifo(m_dir.File("pipe").c_str(), 0600), 0);
        ASSERT_EQ(mkdir(m_dir.File("folder").c_str(), 0700), 0);
        ASSERT_EQ(symlink(m_dir.File("fw.bin").c_str(), m_dir.File("link").c_str()), 0);
        ASSERT_EQ(symlink(m_dir.File("absent").c_str(), m_dir.File("dangling").c_str()), 0);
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
        {"pipe", PathKind::Other},         {"absent", PathKind::Missing},
        {"link", PathKind::RegularFile},   {"dangling", PathKind::Missing},
    };
    for (const CKindCase& test : CASES) {
        int nError = -1;
        EXPECT_EQ(KindOfPath(m_dir.File(test.pszName).c_str(), &nError), test.eKind)
            << test.pszName;
        EXPECT_EQ(nError, 0) << test.pszName;
    }
}

TEST_F(PathKindTest, APathThatCannotBeLookedAtTellsWhy) {
    int nError = 0;
    EXPECT_EQ(KindOfPath(m_dir.File("fw.bin/inside").c_str(), &nError), PathKind::Unreadable);
    EXPECT_EQ(nError, ENOTDIR);
}

TEST_F(PathKindTest, TheSameFileUnderAnotherNameIsTheSameFile) {
    EXPECT_TRUE(IsSameFile(m_dir.File("fw.bin").c_str(), m_dir.File("link").c_str()));
    EXPECT_TRUE(IsSameFile(m_dir.File("fw.bin").c_str(), m_dir.File("./fw.bin").c_str()));
    EXPECT_FALSE(IsSameFile(m_dir.File("fw.bin").c_str(), m_dir.File("other.bin").c_str()));
    EXPECT_FALSE(IsSameFile(m_dir.File("absent").c_str(), m_dir.File("absent").c_str()));
}

}  // namespace
