#include "platform/replacing_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_moves.h"
#include "tests/support/faulty_file_api.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;

class ReplacingFileTest : public ::testing::Test {
protected:
    void SetUp() override { WriteFileBytes(m_dir / "fw.bin", "old"); }

    std::string FinalPath() const { return m_dir.File("fw.bin"); }

    // A new file beside the final path that holds strText.
    static void Write(CReplacingFile& file, const std::string& strText) {
        ASSERT_TRUE(file.Create());
        ASSERT_TRUE(file.File().Write(strText.data(), strText.size()));
    }

    CTempDir m_dir;
};

// Until it is committed, the new file stands beside the final path, which keeps what it had.
TEST_F(ReplacingFileTest, TakesTheFinalPathOnlyWhenCommitted) {
    CReplacingFile file(FinalPath());
    Write(file, "new");
    EXPECT_EQ(ReadFileBytes(m_dir / "fw.bin"), "old");
    EXPECT_EQ(m_dir.Names(), Names({"fw.bin", "fw.bin.tmp"}));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFileBytes(m_dir / "fw.bin"), "new");
    EXPECT_EQ(m_dir.Names(), Names({"fw.bin"}));
}

// A name beside that is taken is nobody's to replace: the new file takes the next free one, and
// goes with its object when it took no name.
TEST_F(ReplacingFileTest, PassesOverATakenNameAndGoesUncommitted) {
    WriteFileBytes(m_dir / "fw.bin.tmp", "someone's");
    {
        CReplacingFile file(FinalPath());
        Write(file, "new");
        EXPECT_EQ(m_dir.Names(), Names({"fw.bin", "fw.bin.tmp", "fw.bin.tmp.1"}));
    }
    EXPECT_EQ(m_dir.Names(), Names({"fw.bin", "fw.bin.tmp"}));
    EXPECT_EQ(ReadFileBytes(m_dir / "fw.bin.tmp"), "someone's");
    EXPECT_EQ(ReadFileBytes(m_dir / "fw.bin"), "old");
}

// What a failed piece of work keeps takes the name it is given, beside the final path's stem of
// its choice; where that name cannot be had, the file stays under the name it was written under.
TEST_F(ReplacingFileTest, KeptFileTakesTheNameGivenOrKeepsItsOwn) {
    {
        CReplacingFile file(FinalPath());
        ASSERT_TRUE(file.Create(m_dir.File("fw.bin.part")));
        ASSERT_TRUE(file.File().Write("part", 4));
        file.KeepAs(m_dir.File("fw.bin.part"));
    }
    EXPECT_EQ(ReadFileBytes(m_dir / "fw.bin.part"), "part");
    std::filesystem::create_directory(m_dir / "folder");
    WriteFileBytes(m_dir / "folder" / "inside", "");
    {
        CReplacingFile file(FinalPath());
        Write(file, "kept");
        file.KeepAs(m_dir.File("folder"));
    }
    EXPECT_EQ(ReadFileBytes(m_dir / "fw.bin.tmp"), "kept");
    EXPECT_EQ(ReadFileBytes(m_dir / "fw.bin"), "old");
}

// The held file is the one that was written, whatever comes to stand at its name afterwards:
// another file takes that name on POSIX, and is refused it by Windows' rename while the file is
// held.
TEST_F(ReplacingFileTest, HeldFileIsTheOneWritten) {
    CHeldFile held;
    {
        CReplacingFile file(FinalPath());
        Write(file, "made");
        ASSERT_TRUE(file.Commit(&held));
    }
    WriteFileBytes(m_dir / "other", "another image");
    MoveFileOver(m_dir.File("other").c_str(), FinalPath().c_str());
    EXPECT_EQ(held.Path(), FinalPath());
    CFile reader;
    ASSERT_TRUE(reader.Open(held));
    char buffer[16] = {};
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "made");
}

struct CFaultCase {
    const char* pszName;
    int CFaultyFileApi::*pnFailNumber;
    int nError;
};

void PrintTo(const CFaultCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class ReplacingFileFaultTest : public ReplacingFileTest,
                               public ::testing::WithParamInterface<CFaultCase> {};

// A fault of the file seam on the way, told with its cause, leaves the final path as it was and,
// once the object is gone, nothing of the new file.
TEST_P(ReplacingFileFaultTest, LeavesTheFinalPathAsItWas) {
    const CFaultCase& test = GetParam();
    CFaultyFileApi files;
    files.*test.pnFailNumber = 1;
    files.nError = test.nError;
    {
        CReplacingFile file(FinalPath(), files);
        ASSERT_TRUE(file.Create());
        CHeldFile held;
        EXPECT_FALSE(file.File().Write("new", 3) && file.Commit(&held));
        EXPECT_EQ(file.File().Error(), test.nError);
        EXPECT_FALSE(held.IsHeld());
    }
    EXPECT_EQ(ReadFileBytes(m_dir / "fw.bin"), "old");
    EXPECT_EQ(m_dir.Names(), Names({"fw.bin"}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReplacingFileFaultTest,
    ::testing::Values(CFaultCase{"DiskFull", &CFaultyFileApi::nFailWriteNumber, ENOSPC},
                      CFaultCase{"NoDescriptorToHold", &CFaultyFileApi::nFailDuplicateNumber,
                                 EMFILE}),
    [](const ::testing::TestParamInfo<CFaultCase>& info) { return info.param.pszName; });

}  // namespace
