#include "image/prepare_upgrade_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "image/image_inspector.h"
#include "platform/file.h"
#include "tests/image/image_test_clock.h"
#include "tests/image/image_test_data.h"
#include "tests/image/image_test_files.h"
#include "tests/support/file_bytes.h"
#ifndef _WIN32
#include "tests/support/file_size_limit.h"
#endif

namespace {

class PrepareUpgradeFileTest : public testing::Test {
protected:
    PrepareUpgradeFileTest() : m_clock(2000, 10, 20) {}

    // Writes the operator's file and prepares its image; the image's path, or "" on failure.
    std::string Prepare(const std::string& strName, const Bytes& content, UpgradeFileType eType) {
        WriteBytes(m_dir.File(strName), content);
        return PrepareUpgradeFile(m_dir.File(strName).c_str(), eType);
    }

    static Bytes Header(const std::string& strImage) {
        Bytes image = ReadBytes(strImage);
        image.resize(512);
        return image;
    }

    CFixedImageClock m_clock;
    CTempDir m_dir;
};

TEST_F(PrepareUpgradeFileTest, FirmwareImageDecodesToTheOperatorsFile) {
    const Bytes firmware = MakeSample(SampleKind::Mixed, 70000, 21);
    const std::string strImage = Prepare("fw.bin", firmware, UpgradeFileType::Firmware);
    ASSERT_EQ(strImage, m_dir.File("fw.~~~"));
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"fw.bin", "fw.~~~"}));
    EXPECT_EQ(ReadBytes(m_dir.File("fw.bin")), firmware);

    CImageInspection inspection;
    EXPECT_TRUE(InspectImage(strImage.c_str(), m_dir.File("decoded").c_str(), &inspection));
    EXPECT_EQ(inspection.eType, UpgradeFileType::Firmware);
    EXPECT_EQ(ReadBytes(m_dir.File("decoded")), firmware);
}

TEST_F(PrepareUpgradeFileTest, FirmwareHeaderCarriesTheFilesFirstBytes) {
    Bytes firmware = MakeSample(SampleKind::Random, 3000, 5);
    const Bytes header = Header(Prepare("fw.bin", firmware, UpgradeFileType::Firmware));
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 8),
              Bytes(firmware.begin(), firmware.begin() + 8));
    EXPECT_EQ(Bytes(header.begin() + 10, header.begin() + 34),
              Bytes(firmware.begin() + 8, firmware.begin() + 32));

    // A shorter file leaves nothing of the longer one before it.
    const Bytes shortHeader =
        Header(Prepare("short.bin", BytesOf("12345"), UpgradeFileType::Firmware));
    EXPECT_EQ(Bytes(shortHeader.begin(), shortHeader.begin() + 8),
              BytesOf(std::string("12345\0\0\0", 8)));
    EXPECT_EQ(Bytes(shortHeader.begin() + 10, shortHeader.begin() + 34), Bytes(24, 0));
}

TEST_F(PrepareUpgradeFileTest, OtherKindsWrapTheFileAsItIs) {
    Prepare("fw.bin", MakeSample(SampleKind::Random, 100, 6), UpgradeFileType::Firmware);
    for (UpgradeFileType eType : {UpgradeFileType::VoiceCoders, UpgradeFileType::H323Stack}) {
        CTempDir dir;
        const Bytes source = MakeSample(SampleKind::Text, 2000, 7);
        WriteBytes(dir.File("codec.hst"), source);
        const std::string strImage = PrepareUpgradeFile(dir.File("codec.hst").c_str(), eType);
        ASSERT_NE(strImage, "");
        EXPECT_EQ(strImage, dir.File("codec.~~~"));
        EXPECT_EQ(dir.Names(), std::vector<std::string>({"codec.hst", "codec.~~~"}));
        const Bytes image = ReadBytes(strImage);
        EXPECT_EQ(Bytes(image.begin() + 512, image.end()), source);
        EXPECT_EQ(Bytes(image.begin(), image.begin() + 8), Bytes(8, 0));
    }
}

TEST_F(PrepareUpgradeFileTest, ExistingImageIsReplaced) {
    WriteBytes(m_dir.File("fw.~~~"), Bytes(100000, 0x11));
    const std::string strImage = Prepare("fw.bin", BytesOf("abc"), UpgradeFileType::VoiceCoders);
    EXPECT_EQ(ReadBytes(strImage).size(), 515U);
}

// Many files share one image name: rel42.bin and rel42.hst both give rel42.~~~. The image held
// for the first is still what the first preparation wrote once the second has put its own at the
// name. Windows may refuse a new file the name of one that is open, a refusal that the second
// preparation reports as its failure; the held image is the same either way.
TEST_F(PrepareUpgradeFileTest, HeldImageStaysTheOneMadeWhenAnotherTakesItsName) {
    for (UpgradeFileType eType : {UpgradeFileType::Firmware, UpgradeFileType::H323Stack}) {
        CTempDir dir;
        WriteBytes(dir.File("rel42.bin"), MakeSample(SampleKind::Mixed, 90000, 12));
        WriteBytes(dir.File("rel42.hst"), MakeSample(SampleKind::Text, 3000, 13));
        CHeldFile held;
        const std::string strImage =
            PrepareUpgradeFile(dir.File("rel42.bin").c_str(), eType, {}, &held);
        ASSERT_EQ(strImage, dir.File("rel42.~~~"));
        ASSERT_TRUE(held.IsHeld());
        EXPECT_EQ(held.Path(), strImage);
        const Bytes made = ReadBytes(strImage);

        const bool bReplaced = PrepareUpgradeFile(dir.File("rel42.hst").c_str(),
                                                  UpgradeFileType::VoiceCoders) == strImage;
#ifndef _WIN32
        EXPECT_TRUE(bReplaced);
#endif
        EXPECT_EQ(ReadBytes(strImage) != made, bReplaced);
        CFile file;
        ASSERT_TRUE(file.Open(held));
        Bytes read(made.size() + 1);
        EXPECT_EQ(file.Read(read.data(), read.size()), static_cast<long>(made.size()));
        read.pop_back();
        EXPECT_EQ(read, made);
    }
}

// Nothing is held when no image was made.
TEST_F(PrepareUpgradeFileTest, MissingSourceCreatesNothing) {
    for (UpgradeFileType eType : {UpgradeFileType::Firmware, UpgradeFileType::VoiceCoders}) {
        CHeldFile held;
        EXPECT_EQ(PrepareUpgradeFile(m_dir.File("missing.bin").c_str(), eType, {}, &held), "");
        EXPECT_FALSE(held.IsHeld());
        EXPECT_TRUE(m_dir.Names().empty());
    }
}

// POSIX only: Windows sets no limit on the size of a file.
#ifndef _WIN32
// A write error, met by the compressed file or by the image: the temporary file is gone either
// way, and the operator's file is as it was.
TEST_F(PrepareUpgradeFileTest, FailedWritesLeaveNoTemporaryFile) {
    const Bytes firmware = MakeSample(SampleKind::Random, 40000, 8);
    const std::size_t uImageSize =
        ReadBytes(Prepare("fw.bin", firmware, UpgradeFileType::Firmware)).size();
    std::remove(m_dir.File("fw.~~~").c_str());
    for (const std::size_t uLimit : {uImageSize - 1000, uImageSize - 1}) {
        {
            const CFileSizeLimit limit(uLimit);
            EXPECT_EQ(PrepareUpgradeFile(m_dir.File("fw.bin").c_str(), UpgradeFileType::Firmware),
                      "");
        }
        std::remove(m_dir.File("fw.~~~").c_str());
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"fw.bin"})) << uLimit;
        EXPECT_EQ(ReadBytes(m_dir.File("fw.bin")), firmware);
    }
}
#endif

// The compressed file is always one the preparation created itself: a file of the operator's
// that bears its name, or the numbered names after it, is neither replaced nor removed.
TEST_F(PrepareUpgradeFileTest, OperatorsFilesUnderTheCompressedNameAreLeftAlone) {
    const Bytes firmware = MakeSample(SampleKind::Mixed, 30000, 10);
    WriteBytes(m_dir.File("fw.CMP"), BytesOf("the operator's own"));
    WriteBytes(m_dir.File("fw.CMP.1"), BytesOf("and another"));
    ASSERT_EQ(Prepare("fw.bin", firmware, UpgradeFileType::Firmware), m_dir.File("fw.~~~"));
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"fw.CMP", "fw.CMP.1", "fw.bin", "fw.~~~"}));
    EXPECT_EQ(ReadBytes(m_dir.File("fw.CMP")), BytesOf("the operator's own"));
    EXPECT_EQ(ReadBytes(m_dir.File("fw.CMP.1")), BytesOf("and another"));
    CImageInspection inspection;
    EXPECT_TRUE(InspectImage(m_dir.File("fw.~~~").c_str(), m_dir.File("out").c_str(), &inspection));
    EXPECT_EQ(ReadBytes(m_dir.File("out")), firmware);
}

// A file that already bears the image's name would be emptied before it is read. One that bears
// the compressed name is packed like any other.
TEST_F(PrepareUpgradeFileTest, RefusesToOverwriteTheOperatorsFile) {
    const Bytes content = MakeSample(SampleKind::Text, 1000, 9);
    EXPECT_EQ(Prepare("fw.~~~", content, UpgradeFileType::VoiceCoders), "");
    EXPECT_EQ(ReadBytes(m_dir.File("fw.~~~")), content);
    EXPECT_EQ(Prepare("up.CMP", content, UpgradeFileType::Firmware), m_dir.File("up.~~~"));
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"fw.~~~", "up.CMP", "up.~~~"}));
    EXPECT_EQ(ReadBytes(m_dir.File("up.CMP")), content);
}

struct CUnopenableCase {
    const char* pszName;
    const char* pszMade;  // what stands in the way, made by pfnMake
    int (*pfnMake)(const char* pszPath);
};

void PrintTo(const CUnopenableCase& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class UnopenableFileTest : public PrepareUpgradeFileTest,
                           public testing::WithParamInterface<CUnopenableCase> {};

// Only a regular file is read and only nothing or a regular file is replaced: a pipe never holds
// the preparation, and nothing is created or removed.
TEST_P(UnopenableFileTest, IsRefusedAndNothingIsCreated) {
    const CUnopenableCase& test = GetParam();
    if (std::string(test.pszMade) != "fw.bin") {
        WriteBytes(m_dir.File("fw.bin"), BytesOf("firmware"));
    }
    ASSERT_EQ(test.pfnMake(m_dir.File(test.pszMade).c_str()), 0);
    const std::vector<std::string> vecBefore = m_dir.Names();
    for (UpgradeFileType eType : {UpgradeFileType::Firmware, UpgradeFileType::H323Stack}) {
        EXPECT_EQ(PrepareUpgradeFile(m_dir.File("fw.bin").c_str(), eType), "");
        EXPECT_EQ(m_dir.Names(), vecBefore);
    }
}

const CUnopenableCase UNOPENABLE_CASES[] = {
    {"SourceIsAFolder", "fw.bin",
     [](const char* p) { return std::filesystem::create_directory(p) ? 0 : -1; }},
// POSIX only: Windows has neither named pipes in the file system nor /dev/full.
#ifndef _WIN32
    {"SourceIsANamedPipe", "fw.bin", [](const char* p) { return mkfifo(p, 0600); }},
    {"ImageNameIsANamedPipe", "fw.~~~", [](const char* p) { return mkfifo(p, 0600); }},
    {"ImageNameIsALinkToADevice", "fw.~~~", [](const char* p) { return symlink("/dev/full", p); }},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, UnopenableFileTest, testing::ValuesIn(UNOPENABLE_CASES),
                         [](const testing::TestParamInfo<CUnopenableCase>& info) {
                             return std::string(info.param.pszName);
                         });

// POSIX only: symbolic links need a privilege on Windows, and lstat tells the links apart.
#ifndef _WIN32
struct CImageLinkCase {
    const char* pszName;
    UpgradeFileType eType;
    bool bHard;  // a hard link to the operator's file at the image's name, else a symbolic one
};

void PrintTo(const CImageLinkCase& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class ImageLinkTest : public PrepareUpgradeFileTest,
                      public testing::WithParamInterface<CImageLinkCase> {};

// A link at the image's name that leads to the operator's own file is replaced by the image: the
// file keeps every byte, and the image carries all of it.
TEST_P(ImageLinkTest, LinkIsReplacedAndTheOperatorsFileKeepsItsBytes) {
    const CImageLinkCase& test = GetParam();
    const Bytes content = MakeSample(SampleKind::Mixed, 30000, 12);
    WriteBytes(m_dir.File("fw.bin"), content);
    const std::string strImage = m_dir.File("fw.~~~");
    ASSERT_EQ(test.bHard ? link(m_dir.File("fw.bin").c_str(), strImage.c_str())
                         : symlink("fw.bin", strImage.c_str()),
              0);

    ASSERT_NE(PrepareUpgradeFile(m_dir.File("fw.bin").c_str(), test.eType), "");
    EXPECT_EQ(ReadBytes(m_dir.File("fw.bin")), content);
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"fw.bin", "fw.~~~"}));
    struct stat info {};
    ASSERT_EQ(lstat(strImage.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_nlink, 1U);
    CImageInspection inspection;
    EXPECT_TRUE(InspectImage(strImage.c_str(), m_dir.File("out").c_str(), &inspection));
    EXPECT_EQ(ReadBytes(m_dir.File("out")), content);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageLinkTest,
    testing::Values(CImageLinkCase{"FirmwareSymlink", UpgradeFileType::Firmware, false},
                    CImageLinkCase{"FirmwareHardLink", UpgradeFileType::Firmware, true},
                    CImageLinkCase{"VoiceCodersSymlink", UpgradeFileType::VoiceCoders, false},
                    CImageLinkCase{"VoiceCodersHardLink", UpgradeFileType::VoiceCoders, true}),
    [](const testing::TestParamInfo<CImageLinkCase>& info) {
        return std::string(info.param.pszName);
    });
#endif

// A preparation that its caller stops leaves only the operator's file, whether it stops in the
// compression or in the writing of the image.
TEST_F(PrepareUpgradeFileTest, CancelledPreparationLeavesNoFileOfItsOwn) {
    const Bytes firmware = MakeSample(SampleKind::Random, 200000, 14);
    WriteBytes(m_dir.File("fw.bin"), firmware);
    for (const int nChecksBeforeStop : {1, 5, 30, 300}) {
        int nChecks = 0;
        const CancelCheck fnCancelled = [&nChecks, nChecksBeforeStop] {
            return ++nChecks > nChecksBeforeStop;
        };
        EXPECT_EQ(PrepareUpgradeFile(m_dir.File("fw.bin").c_str(), UpgradeFileType::Firmware,
                                     fnCancelled),
                  "")
            << nChecksBeforeStop;
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"fw.bin"})) << nChecksBeforeStop;
    }
    EXPECT_EQ(ReadBytes(m_dir.File("fw.bin")), firmware);
}

// The programs hold paths in UTF-8 on every system: letters that no narrow code page of Windows
// holds all of reach the files they name, the operator's, the temporary one and the image.
TEST_F(PrepareUpgradeFileTest, PathWithLettersBeyondAsciiIsPackedAndInspected) {
    const std::string strFolder = m_dir.Path().string() + "/Прошивка αβγ";
    const auto utf8Path = [](const std::string& strPath) {
        return std::filesystem::path(std::u8string(strPath.begin(), strPath.end()));
    };
    ASSERT_TRUE(std::filesystem::create_directory(utf8Path(strFolder)));
    const std::string strSource = PatternBytes(20000, 12);
    for (UpgradeFileType eType :
         {UpgradeFileType::Firmware, UpgradeFileType::VoiceCoders, UpgradeFileType::H323Stack}) {
        WriteFileBytes(utf8Path(strFolder + "/версия-ü.bin"), strSource);
        const std::string strImage =
            PrepareUpgradeFile((strFolder + "/версия-ü.bin").c_str(), eType);
        ASSERT_EQ(strImage, strFolder + "/версия-ü.~~~");
        CImageInspection inspection;
        EXPECT_TRUE(InspectImage(strImage.c_str(), (strFolder + "/ответ").c_str(), &inspection));
        EXPECT_EQ(inspection.eType, eType);
        EXPECT_EQ(ReadFileBytes(utf8Path(strFolder + "/ответ")), strSource);
        const auto entries = std::filesystem::directory_iterator(utf8Path(strFolder));
        EXPECT_EQ(std::distance(begin(entries), end(entries)), 3);
    }
}

TEST_F(PrepareUpgradeFileTest, ShorterPathAfterLongerGivesAFreshName) {
    ASSERT_EQ(Prepare("a-rather-long-name.firmware", BytesOf("abc"), UpgradeFileType::H323Stack),
              m_dir.File("a-rather-long-name.~~~mware"));
    EXPECT_EQ(Prepare("b", BytesOf("abc"), UpgradeFileType::H323Stack), m_dir.File("b.~~~"));
}

TEST_F(PrepareUpgradeFileTest, PathTooLongForTheNamesIsRefused) {
    const std::string strPath = m_dir.File(std::string(FILENAME_MAX, 'x'));
    EXPECT_EQ(PrepareUpgradeFile(strPath.c_str(), UpgradeFileType::VoiceCoders), "");
    const std::string strNoRoom =
        m_dir.File(std::string(FILENAME_MAX - m_dir.Path().string().size() - 4, 'x'));
    EXPECT_EQ(PrepareUpgradeFile(strNoRoom.c_str(), UpgradeFileType::Firmware), "");
    EXPECT_TRUE(m_dir.Names().empty());
}

}  // namespace
