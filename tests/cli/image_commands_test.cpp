/*
 * Runs the command-line program as a process of its own and judges pack and inspect from outside,
 * by exit status, both output streams and the files left behind. The usual path is to write a
 * source file into the fixture's temporary folder, pack it into an image beside it, and inspect or
 * extract that image. Exit status 1 stands for input that cannot be used and 2 for a wrong call,
 * and several tests rest on that difference. Messages are matched by a part of their text, so
 * rewording one in the program can fail a test here.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/image/image_test_data.h"
#include "tests/image/image_test_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process_runner.h"

namespace {

CProcessResult RunCli(const std::vector<std::string>& vecArgs) {
    std::vector<std::string> vecCommand = {VOIPUPGRADE_CLI};
    vecCommand.insert(vecCommand.end(), vecArgs.begin(), vecArgs.end());
    return RunProcess(vecCommand);
}

bool Contains(const std::string& strText, const std::string& strPart) {
    return strText.find(strPart) != std::string::npos;
}

class ImageCommandsTest : public testing::Test {
protected:
    CTempDir m_dir;
};

// The type is both the argument given to pack and the kind that inspect must print. The file name
// needs the stem "sample", since the test looks for "sample.~~~".
struct CPackCase {
    const char* pszType;
    const char* pszFile;
    Bytes content;
};

// Google Test finds this by its name and signature. Without it, a failure would print the struct
// as raw bytes instead of the type.
void PrintTo(const CPackCase& value, std::ostream* pOut) {
    *pOut << value.pszType;
}

// The shared fixture is a plain Test, so the parameter comes in through WithParamInterface; TEST_P
// needs both.
class PackInspectTest : public ImageCommandsTest, public testing::WithParamInterface<CPackCase> {};

TEST_P(PackInspectTest, PacksAnImageThatInspectAcceptsAndExtracts) {
    const CPackCase& pack = GetParam();
    WriteBytes(m_dir.File(pack.pszFile), pack.content);
    const CProcessResult packed =
        RunCli({"pack", "--type", pack.pszType, m_dir.File(pack.pszFile)});
    ASSERT_EQ(packed.nExitStatus, 0) << packed.strStderr;
    // The image's name replaces the extension or, where there is none, adds one: "sample.bin",
    // "sample.hst" and "sample" all give "sample.~~~".
    const std::string strImage = m_dir.File("sample.~~~");
    EXPECT_EQ(packed.strStdout, strImage + "\n");
    EXPECT_EQ(ReadBytes(m_dir.File(pack.pszFile)), pack.content);
    // Exactly the source and the image, so a temporary file left by pack would fail here. The
    // source comes first in byte order, as '~' (0x7E) sorts after the letters.
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({pack.pszFile, "sample.~~~"}));

    const CProcessResult inspected = RunCli({"inspect", strImage, "--extract", m_dir.File("out")});
    EXPECT_EQ(inspected.nExitStatus, 0) << inspected.strStderr;
    // The run of spaces belongs to the report's column layout, so a change of that layout has to
    // be made here as well.
    EXPECT_TRUE(Contains(inspected.strStdout, std::string("kind:           ") + pack.pszType))
        << inspected.strStdout;
    EXPECT_TRUE(Contains(inspected.strStdout, "result:         valid")) << inspected.strStdout;
    EXPECT_EQ(inspected.strStderr, "");
    EXPECT_EQ(ReadBytes(m_dir.File("out")), pack.content);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PackInspectTest,
    testing::Values(CPackCase{"firmware", "sample.bin", MakeSample(SampleKind::Mixed, 50000, 1)},
                    CPackCase{"voice-coders", "sample.hst", MakeSample(SampleKind::Text, 3000, 2)},
                    CPackCase{"h323-stack", "sample", MakeSample(SampleKind::Random, 700, 3)}),
    [](const testing::TestParamInfo<CPackCase>& info) {
        // Google Test allows letters, digits and underscores in these names, so "voice-coders"
        // cannot be used as it is. The std::string on one side makes == compare the text and not
        // two pointers.
        return std::string(info.param.pszType == std::string("firmware")       ? "Firmware"
                           : info.param.pszType == std::string("voice-coders") ? "VoiceCoders"
                                                                               : "H323Stack");
    });

TEST_F(ImageCommandsTest, InspectRejectsACorruptedImage) {
    WriteBytes(m_dir.File("fw.bin"), MakeSample(SampleKind::Text, 20000, 4));
    ASSERT_EQ(RunCli({"pack", "--type", "firmware", m_dir.File("fw.bin")}).nExitStatus, 0);
    Bytes image = ReadBytes(m_dir.File("fw.~~~"));
    // The byte lies beyond the first 512, at 600 - 512 = 88 after them. XOR with 0x40 flips one
    // bit, so the byte changes whatever its value was, and a CRC detects any single flipped bit.
    image[600] ^= 0x40;
    WriteBytes(m_dir.File("fw.~~~"), image);

    const CProcessResult inspected =
        RunCli({"inspect", m_dir.File("fw.~~~"), "--extract", m_dir.File("out")});
    EXPECT_EQ(inspected.nExitStatus, 1);
    EXPECT_TRUE(Contains(inspected.strStderr, "CRC")) << inspected.strStderr;
    EXPECT_TRUE(Contains(inspected.strStdout, "result:         invalid")) << inspected.strStdout;
    // The image was found invalid, so nothing may be written to the place given for the extracted
    // file.
    EXPECT_FALSE(PathExists(m_dir.File("out")));

    // These 12 bytes are too few to reach the checksum, so the file is refused for its length.
    WriteBytes(m_dir.File("short"), BytesOf("not an image"));
    const CProcessResult shortFile = RunCli({"inspect", m_dir.File("short")});
    EXPECT_EQ(shortFile.nExitStatus, 1);
    EXPECT_TRUE(Contains(shortFile.strStderr, "fewer than the 512")) << shortFile.strStderr;
}

TEST_F(ImageCommandsTest, PackOfAMissingFileFailsAndCreatesNothing) {
    const CProcessResult packed = RunCli({"pack", "--type", "firmware", m_dir.File("none.bin")});
    EXPECT_EQ(packed.nExitStatus, 1);
    EXPECT_TRUE(Contains(packed.strStderr, "cannot open")) << packed.strStderr;
    EXPECT_EQ(packed.strStdout, "");
    // The source was not there either, so an empty folder means that pack made no image before it
    // found that out.
    EXPECT_TRUE(m_dir.Names().empty());
}

// Windows takes "/name" for a path from the root of the current drive; it must not be read as an
// option in the style of Windows' own programs.
TEST_F(ImageCommandsTest, PathFromTheRootIsAPathNotAnOption) {
    const CProcessResult packed =
        RunCli({"pack", "--type", "firmware", "/voipupgrade-no-such-folder/fw.bin"});
    // The status tells the two readings apart: 2 would mean that
    // "/voipupgrade-no-such-folder/fw.bin" was refused as an option, while 1 means that it was
    // taken as a path and could not be opened.
    EXPECT_EQ(packed.nExitStatus, 1) << packed.strStderr;
    EXPECT_TRUE(Contains(packed.strStderr, "cannot open")) << packed.strStderr;
}

// Extracting an image onto itself would empty or delete it while reporting it valid.
TEST_F(ImageCommandsTest, ExtractOntoTheImageItselfFailsAndKeepsTheImage) {
    WriteBytes(m_dir.File("coders.hst"), MakeSample(SampleKind::Text, 3000, 5));
    ASSERT_EQ(RunCli({"pack", "--type", "voice-coders", m_dir.File("coders.hst")}).nExitStatus, 0);
    // Read before the extraction, so that the comparison at the end is with the image as pack made
    // it.
    const Bytes image = ReadBytes(m_dir.File("coders.~~~"));
    const CProcessResult inspected =
        RunCli({"inspect", m_dir.File("coders.~~~"), "--extract", m_dir.File("coders.~~~")});
    EXPECT_EQ(inspected.nExitStatus, 1);
    EXPECT_TRUE(Contains(inspected.strStderr, "it is the image itself")) << inspected.strStderr;
    EXPECT_EQ(ReadBytes(m_dir.File("coders.~~~")), image);
}

// The arguments reach the commands in UTF-8 whatever the system passes them in: paths with
// letters that no narrow code page of Windows holds all of name the files they name, and are
// printed back as they were given.
TEST_F(ImageCommandsTest, PathsWithLettersBeyondAsciiArriveWhole) {
    const std::string strFolder = m_dir.Path().string() + "/Прошивка αβγ";
    // On Windows a path built from a plain std::string is read in the system's code page. Copying
    // the same bytes into a u8string makes the path take them as UTF-8 on both systems.
    const auto utf8Path = [](const std::string& strPath) {
        return std::filesystem::path(std::u8string(strPath.begin(), strPath.end()));
    };
    ASSERT_TRUE(std::filesystem::create_directory(utf8Path(strFolder)));
    const std::string strContent = PatternBytes(30000, 4);
    WriteFileBytes(utf8Path(strFolder + "/версия-ü.bin"), strContent);

    const CProcessResult packed =
        RunCli({"pack", "--type", "firmware", strFolder + "/версия-ü.bin"});
    EXPECT_EQ(packed.nExitStatus, 0) << packed.strStderr;
    EXPECT_EQ(packed.strStdout, strFolder + "/версия-ü.~~~\n");
    const CProcessResult inspected =
        RunCli({"inspect", strFolder + "/версия-ü.~~~", "--extract", strFolder + "/ответ.bin"});
    EXPECT_EQ(inspected.nExitStatus, 0) << inspected.strStderr;
    EXPECT_TRUE(Contains(inspected.strStdout, "image:          " + strFolder + "/версия-ü.~~~\n"))
        << inspected.strStdout;
    EXPECT_EQ(ReadFileBytes(utf8Path(strFolder + "/ответ.bin")), strContent);
    const auto entries = std::filesystem::directory_iterator(utf8Path(strFolder));
    // The source, the image and the extracted file make 3. A name garbled on its way would show up
    // as an additional entry or a missing one.
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 3);
}

// POSIX only: Windows has no named pipe in the file system.
#ifndef _WIN32
// A pipe would hold pack for good, and a folder used to leave an empty image behind.
TEST_F(ImageCommandsTest, PackOfNoRegularFileFailsAtOnceAndCreatesNothing) {
    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here,
    // so a pack that simply opened it would not return.
    ASSERT_EQ(mkfifo(m_dir.File("pipe").c_str(), 0600), 0);
    ASSERT_TRUE(std::filesystem::create_directory(m_dir / "folder"));
    for (const char* pszName : {"pipe", "folder"}) {
        const CProcessResult packed = RunCli({"pack", "--type", "firmware", m_dir.File(pszName)});
        EXPECT_EQ(packed.nExitStatus, 1) << pszName;
        EXPECT_TRUE(Contains(packed.strStderr, "cannot open")) << packed.strStderr;
    }
    // Neither "pipe.~~~" nor "folder.~~~" may have appeared.
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"folder", "pipe"}));
}
#endif

TEST_F(ImageCommandsTest, UsageErrorsExitWith2) {
    // The file exists, so the calls that name it cannot fail for want of it. It is also too short
    // for an image: inspect would exit 1 if it got as far as reading it, so 2 shows that the
    // arguments were refused first.
    WriteBytes(m_dir.File("fw.bin"), BytesOf("abc"));
    // In order: no type, an unknown type, no file, one operand too many, no image, --extract
    // without its path, and an unknown option.
    const std::vector<std::vector<std::string>> CALLS = {
        {"pack", m_dir.File("fw.bin")},
        {"pack", "--type", "kernel", m_dir.File("fw.bin")},
        {"pack", "--type", "firmware"},
        {"pack", "--type", "firmware", m_dir.File("fw.bin"), "extra"},
        {"inspect"},
        {"inspect", m_dir.File("fw.bin"), "--extract"},
        {"inspect", m_dir.File("fw.bin"), "--verbose"},
    };
    for (const std::vector<std::string>& vecCall : CALLS) {
        const CProcessResult result = RunCli(vecCall);
        // The number of arguments and the last of them are printed to show which call failed.
        EXPECT_EQ(result.nExitStatus, 2) << vecCall.size() << " " << vecCall.back();
        EXPECT_TRUE(Contains(result.strStderr, "usage:")) << result.strStderr;
    }
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"fw.bin"}));
}

}  // namespace
