#include "platform/file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/faulty_file_api.h"
#include "tests/support/file_bytes.h"
#include "tests/support/held_file_at.h"
#include "tests/support/temp_dir.h"
#ifdef _WIN32
#include <fstream>
#else
#include "tests/support/file_size_limit.h"
#endif

namespace {

// What the file holds from where it stands, read as the engine reads it: 512 bytes at a time. A
// read error ends the test.
std::string ReadInBlocks(CFile& file) {
    std::string strRead;
    char buffer[512];
    long nRead = 0;
    while ((nRead = file.Read(buffer, sizeof buffer)) > 0) {
        strRead.append(buffer, static_cast<std::size_t>(nRead));
    }
    EXPECT_EQ(nRead, 0);
    return strRead;
}

TEST(FileTest, WrittenBytesReadBackWithTheirSize) {
    CTempDir dir;
    const std::string strPath = (dir / "data.bin").string();
    CFile file;
    ASSERT_TRUE(file.Open(strPath.c_str(), CFile::Mode::CreateNew));
    ASSERT_TRUE(file.Write("0123456789", 10));
    file.Close();
    EXPECT_FALSE(file.IsOpen());

    ASSERT_TRUE(file.Open(strPath.c_str(), CFile::Mode::Read));
    EXPECT_EQ(file.Size(), 10);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 8);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 2);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
}

// A file opened to append is made when missing, and every write of every writer goes to its end,
// where another writer's last write left it, never over what stands there.
TEST(FileTest, AppendedWritesFollowEveryWriterBefore) {
    CTempDir dir;
    const std::string strPath = dir.File("history.jsonl");
    CFile first;
    CFile second;
    ASSERT_TRUE(first.Open(strPath.c_str(), CFile::Mode::Append));
    ASSERT_TRUE(second.Open(strPath.c_str(), CFile::Mode::Append));
    ASSERT_TRUE(first.Write("one\n", 4));
    ASSERT_TRUE(second.Write("two\n", 4));
    ASSERT_TRUE(first.Write("three\n", 6));
    ASSERT_TRUE(first.Close());
    ASSERT_TRUE(second.Close());
    ASSERT_TRUE(first.Open(strPath.c_str(), CFile::Mode::Append));
    ASSERT_TRUE(first.Write("four\n", 5));
    ASSERT_TRUE(first.Close());
    EXPECT_EQ(ReadFileBytes(dir / "history.jsonl"), "one\ntwo\nthree\nfour\n");
}

class FileBlockReadTest : public ::testing::TestWithParam<std::size_t> {};

// Reading ahead in chunks must not change what arrives, across chunk boundaries included.
TEST_P(FileBlockReadTest, BlocksReadBackTheWholeFile) {
    CTempDir dir;
    std::string strContents(GetParam(), '\0');
    for (std::size_t i = 0; i < strContents.size(); ++i) {
        strContents[i] = static_cast<char>((i * 31 + i / 4099) & 0xFF);
    }
    WriteFileBytes(dir / "data.bin", strContents);
    CFile file;
    ASSERT_TRUE(file.Open(dir.File("data.bin").c_str(), CFile::Mode::Read));
    EXPECT_EQ(ReadInBlocks(file), strContents);
    char buffer[512];
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileBlockReadTest,
                         ::testing::Values(0, 511, 65535, 65536, 65537, 200000));

// POSIX only: Windows has no named pipe in the file system.
#ifndef _WIN32
// Opened for reading, a pipe with no writer would hold open(2) for good; opened for writing with
// no reader it fails at once. Either way it is refused.
TEST(FileTest, NamedPipeIsRefusedWithoutWaitingForItsOtherEnd) {
    CTempDir dir;
    const std::string strPath = dir.File("pipe");
    ASSERT_EQ(mkfifo(strPath.c_str(), 0600), 0);
    CFile file;
    EXPECT_FALSE(file.Open(strPath.c_str(), CFile::Mode::Read));
    EXPECT_STREQ(file.ErrorText(), "Not a regular file");
    EXPECT_FALSE(file.Open(strPath.c_str(), CFile::Mode::CreateNew));
    EXPECT_FALSE(file.IsOpen());
}
#endif

// Interrupted calls are made again and a short write goes on with the rest: the bytes that come
// back are exactly those written.
TEST(FileTest, InterruptedAndShortCallsLoseNothing) {
    CTempDir dir;
    std::string strContents(200000, '\0');
    for (std::size_t i = 0; i < strContents.size(); ++i) {
        strContents[i] = static_cast<char>(i * 7 + i / 512);
    }
    CFaultyFileApi files;
    files.bInterrupt = true;
    files.uWriteMax = 1000;
    CFile file(files);
    ASSERT_TRUE(file.Open(dir.File("data.bin").c_str(), CFile::Mode::CreateNew));
    ASSERT_TRUE(file.Write(strContents.data(), strContents.size()));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFileBytes(dir / "data.bin"), strContents);

    ASSERT_TRUE(file.Open(dir.File("data.bin").c_str(), CFile::Mode::Read));
    EXPECT_EQ(ReadInBlocks(file), strContents);
    EXPECT_EQ(files.nWrites, 200);
}

// A read that fails after earlier ones went well fails the call that needs it, with its cause;
// what came before was delivered whole.
TEST(FileTest, ReadErrorAfterEarlierReadsIsReported) {
    CTempDir dir;
    WriteFileBytes(dir / "data.bin", std::string(100000, 'r'));
    CFaultyFileApi files;
    files.nFailReadNumber = 2;
    CFile file(files);
    ASSERT_TRUE(file.Open(dir.File("data.bin").c_str(), CFile::Mode::Read));
    std::vector<char> buffer(65536);
    EXPECT_EQ(file.Read(buffer.data(), buffer.size()), 65536);
    EXPECT_EQ(file.Read(buffer.data(), buffer.size()), -1);
    EXPECT_EQ(file.Error(), EIO);
}

// A sender goes back to the first block that was not acknowledged: whether the position is inside
// the bytes read ahead or not, the next read starts exactly there; only a position outside them
// costs a system call.
struct CSeekStep {
    std::int64_t nOffset;
    int nSeekCalls;  // system seeks made so far
};

TEST(FileTest, SeekMovesTheNextReadInsideAndOutsideTheReadAhead) {
    CTempDir dir;
    const std::string strContents = PatternBytes(200000, 7);
    WriteFileBytes(dir / "data.bin", strContents);
    CFaultyFileApi files;
    CFile file(files);
    ASSERT_TRUE(file.Open(dir.File("data.bin").c_str(), CFile::Mode::Read));
    char buffer[1000];
    ASSERT_EQ(file.Read(buffer, sizeof buffer), 1000);
    const CSeekStep steps[] = {{0, 0},     {65536, 0},  {150000, 1}, {131072, 2},
                               {65535, 3}, {199500, 4}, {200000, 4}, {0, 5}};
    for (const CSeekStep& step : steps) {
        ASSERT_TRUE(file.Seek(step.nOffset)) << step.nOffset;
        const long nRead = file.Read(buffer, sizeof buffer);
        const auto uExpected =
            static_cast<std::size_t>(std::min<std::int64_t>(1000, 200000 - step.nOffset));
        ASSERT_EQ(nRead, static_cast<long>(uExpected)) << step.nOffset;
        EXPECT_EQ(std::string(buffer, uExpected),
                  strContents.substr(static_cast<std::size_t>(step.nOffset), uExpected))
            << step.nOffset;
        EXPECT_EQ(files.nSeeks, step.nSeekCalls) << step.nOffset;
    }
}

TEST(FileTest, SeekFailureIsReportedWithItsCause) {
    CTempDir dir;
    WriteFileBytes(dir / "data.bin", std::string(100000, 's'));
    CFaultyFileApi files;
    files.nFailSeekNumber = 1;
    CFile file(files);
    ASSERT_TRUE(file.Open(dir.File("data.bin").c_str(), CFile::Mode::Read));
    EXPECT_FALSE(file.Seek(90000));
    EXPECT_EQ(file.Error(), EIO);
}

// The readers of one held image are the sessions of a fleet: each reads from where it stands
// whatever the others do, going back a few blocks included, still a chunk of read-ahead per
// system call, and none of them moves a position of the system's that the others would share.
TEST(HeldFileTest, ReadersEachReadFromWhereTheyStand) {
    CTempDir dir;
    const std::string strContents = PatternBytes(200000, 5);
    WriteFileBytes(dir / "image.bin", strContents);
    const CHeldFile held = HeldFileAt(dir / "image.bin");
    ASSERT_TRUE(held.IsHeld());
    CFaultyFileApi files;
    CFile first(files);
    CFile second(files);
    ASSERT_TRUE(first.Open(held));
    ASSERT_TRUE(second.Open(held));
    ASSERT_TRUE(second.Seek(150000));
    std::string strFirst;
    std::string strSecond = strContents.substr(0, 150000);
    char buffer[512];
    long nRead = 0;
    bool bSecondAtEnd = false;
    for (int nBlock = 0; (nRead = first.Read(buffer, sizeof buffer)) > 0; ++nBlock) {
        strFirst.append(buffer, static_cast<std::size_t>(nRead));
        if (nBlock == 200) {
            // A window sent again from three blocks back.
            ASSERT_TRUE(first.Seek(198 * 512));
            strFirst.resize(198 * 512);
        }
        if (!bSecondAtEnd) {
            const long nSecond = second.Read(buffer, sizeof buffer);
            ASSERT_GE(nSecond, 0);
            strSecond.append(buffer, static_cast<std::size_t>(nSecond));
            bSecondAtEnd = nSecond == 0;
        }
    }
    EXPECT_EQ(nRead, 0);
    EXPECT_EQ(strFirst, strContents);
    EXPECT_EQ(strSecond, strContents);
    EXPECT_EQ(files.nSeeks, 0);
    // Five chunks of 64 KiB in all (four of the whole file, one of its last 50000 bytes) and the
    // reads that find the end: nowhere near one for each of the 490 blocks.
    EXPECT_LT(files.nReads, 10);
}

// A reader of a held file takes a descriptor of its own: once every reader has one, the holder
// may let go and the readers go on.
TEST(HeldFileTest, ReaderOutlivesTheHold) {
    CTempDir dir;
    const std::string strContents = PatternBytes(70000, 2);
    WriteFileBytes(dir / "image.bin", strContents);
    CFile file;
    {
        const CHeldFile held = HeldFileAt(dir / "image.bin");
        ASSERT_TRUE(file.Open(held));
    }
    EXPECT_EQ(file.Size(), 70000);
    EXPECT_EQ(ReadInBlocks(file), strContents);
}

// Windows only: POSIX has no way to keep another program from writing into a file in place. Under
// Windows nobody writes into a held image, while everybody may read it.
#ifdef _WIN32
TEST(HeldFileTest, IsReadByOthersButWrittenByNone) {
    CTempDir dir;
    const std::string strPath = dir.File("image.bin");
    const std::string strImage = "the image as made";
    CFile file;
    ASSERT_TRUE(file.Open(strPath.c_str(), CFile::Mode::CreateNew));
    ASSERT_TRUE(file.Write(strImage.data(), strImage.size()));
    const CHeldFile held = file.Hold(strPath);
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(held.IsHeld());
    EXPECT_FALSE(std::fstream(strPath, std::ios::in | std::ios::out | std::ios::binary).is_open());
    EXPECT_EQ(ReadFileBytes(strPath), "the image as made");
}
#endif

struct CHeldFaultCase {
    const char* pszName;
    int CFaultyFileApi::*pnFailNumber;
    int nError;
};

void PrintTo(const CHeldFaultCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class HeldFileFaultTest : public ::testing::TestWithParam<CHeldFaultCase> {};

// Faults of the seam reach a reader of a held file as those of any other: a descriptor that cannot
// be had fails the open, a read by position that fails fails the read, each with its cause.
TEST_P(HeldFileFaultTest, IsReportedWithItsCause) {
    const CHeldFaultCase& test = GetParam();
    CTempDir dir;
    WriteFileBytes(dir / "image.bin", std::string(100000, 'h'));
    const CHeldFile held = HeldFileAt(dir / "image.bin");
    CFaultyFileApi files;
    files.*test.pnFailNumber = 1;
    files.nError = test.nError;
    CFile file(files);
    std::vector<char> buffer(512);
    EXPECT_FALSE(file.Open(held) && file.Read(buffer.data(), buffer.size()) >= 0);
    EXPECT_EQ(file.Error(), test.nError);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HeldFileFaultTest,
    ::testing::Values(CHeldFaultCase{"NoDescriptorLeft", &CFaultyFileApi::nFailDuplicateNumber,
                                     EMFILE},
                      CHeldFaultCase{"ReadFails", &CFaultyFileApi::nFailReadNumber, EIO}),
    [](const ::testing::TestParamInfo<CHeldFaultCase>& info) { return info.param.pszName; });

// POSIX only: the limit is one of a POSIX process.
#ifndef _WIN32
TEST(FileTest, WriteBeyondTheFileSizeLimitFailsWithItsCause) {
    CTempDir dir;
    CFile file;
    ASSERT_TRUE(file.Open(dir.File("data.bin").c_str(), CFile::Mode::CreateNew));
    const CFileSizeLimit limit(1000);
    const std::string strBlock(600, 'x');
    EXPECT_TRUE(file.Write(strBlock.data(), strBlock.size()));
    EXPECT_FALSE(file.Write(strBlock.data(), strBlock.size()));
    EXPECT_EQ(file.Error(), EFBIG);
}
#endif

// A file is only ever written when it is new: neither a file of that name, nor the file that a
// link of that name stands for, is emptied or written.
TEST(FileTest, CreateLeavesWhateverStandsAtTheNameAsItWas) {
    CTempDir dir;
    WriteFileBytes(dir / "old.bin", "old contents");
    std::filesystem::create_hard_link(dir / "old.bin", dir / "hardlink");
    std::vector<const char*> vecNames = {"old.bin", "hardlink"};
    // POSIX only: on Windows a symbolic link needs a privilege.
#ifndef _WIN32
    ASSERT_EQ(symlink("old.bin", dir.File("symlink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", dir.File("dangling").c_str()), 0);
    vecNames.insert(vecNames.end(), {"symlink", "dangling"});
#endif
    for (const char* pszName : vecNames) {
        CFile file;
        EXPECT_FALSE(file.Open(dir.File(pszName).c_str(), CFile::Mode::CreateNew)) << pszName;
        EXPECT_EQ(file.Error(), EEXIST) << pszName;
    }
    EXPECT_EQ(ReadFileBytes(dir / "old.bin"), "old contents");
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

struct CFailureCase {
    const char* pszName;
    const char* pszPath;  // relative to a temporary folder unless absolute or a device
    CFile::Mode eMode;
    enum class Step { Open, Read, Write } eFailingStep;
    int nError;
};

void PrintTo(const CFailureCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class FileFailureTest : public ::testing::TestWithParam<CFailureCase> {};

TEST_P(FileFailureTest, FailureIsReportedWithItsCause) {
    const CFailureCase& test = GetParam();
    CTempDir dir;
    const std::string strPath = test.pszPath[0] == '/' || test.pszPath[0] == '\\'
                                    ? test.pszPath
                                    : (dir / test.pszPath).string();
    CFile file;
    const bool bOpened = file.Open(strPath.c_str(), test.eMode);
    if (test.eFailingStep == CFailureCase::Step::Open) {
        EXPECT_FALSE(bOpened);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Error(), test.nError);
        return;
    }
    ASSERT_TRUE(bOpened);
    char buffer[512] = {};
    if (test.eFailingStep == CFailureCase::Step::Read) {
        EXPECT_EQ(file.Read(buffer, sizeof buffer), -1);
    } else {
        EXPECT_FALSE(file.Write(buffer, sizeof buffer));
    }
    EXPECT_EQ(file.Error(), test.nError);
}

const CFailureCase FAILURE_CASES[] = {
    {"MissingFile", "missing.bin", CFile::Mode::Read, CFailureCase::Step::Open, ENOENT},
    {"MissingFolder", "no/such/file.bin", CFile::Mode::CreateNew, CFailureCase::Step::Open, ENOENT},
#ifdef _WIN32
    {"CreateAFolder", ".", CFile::Mode::CreateNew, CFailureCase::Step::Open, EEXIST},
    {"ReadAFolder", ".", CFile::Mode::Read, CFailureCase::Step::Open, EISDIR},
    {"CreateOverADevice", "\\\\.\\NUL", CFile::Mode::CreateNew, CFailureCase::Step::Open, EEXIST},
    {"ReadADevice", "\\\\.\\NUL", CFile::Mode::Read, CFailureCase::Step::Open, FILE_NOT_REGULAR},
#else
    {"CreateAFolder", "/tmp", CFile::Mode::CreateNew, CFailureCase::Step::Open, EEXIST},
    {"ReadAFolder", "/tmp", CFile::Mode::Read, CFailureCase::Step::Open, EISDIR},
    {"CreateOverADevice", "/dev/full", CFile::Mode::CreateNew, CFailureCase::Step::Open, EEXIST},
    {"ReadADevice", "/dev/zero", CFile::Mode::Read, CFailureCase::Step::Open, FILE_NOT_REGULAR},
    {"ReadUnmappedMemory", "/proc/self/mem", CFile::Mode::Read, CFailureCase::Step::Read, EIO},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, FileFailureTest, ::testing::ValuesIn(FAILURE_CASES),
                         [](const ::testing::TestParamInfo<CFailureCase>& info) {
                             return info.param.pszName;
                         });

}  // namespace
