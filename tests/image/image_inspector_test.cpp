/*
 * Builds valid images under a fixed date, spoils them or the place where the body should go, and
 * checks what InspectImage reports and what it leaves on disk. MakeImage writes a source into the
 * temporary folder and returns the bytes of the image made from it; a test then edits those bytes,
 * and Inspect writes them to a second file and runs the inspector on that. Damage to the body also
 * breaks the CRC, so tests aimed at the stream decoder call FixCrc after their last edit.
 * Extraction goes to the name out in the same folder.
 */
#include "image/image_inspector.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "image/image_crc.h"
#include "image/prepare_upgrade_file.h"
#include "tests/image/image_test_clock.h"
#include "tests/image/image_test_data.h"
#include "tests/image/image_test_files.h"

namespace {

class ImageInspectorTest : public testing::Test {
protected:
    ImageInspectorTest() : m_clock(2000, 10, 20) {}

    // An empty result stands for a failed preparation, since a valid image has at least its 512
    // header bytes. The prepared file stays in the folder as source.~~~.
    Bytes MakeImage(const Bytes& source, UpgradeFileType eType) {
        WriteBytes(m_dir.File("source.bin"), source);
        const std::string strImage = PrepareUpgradeFile(m_dir.File("source.bin").c_str(), eType);
        return !strImage.empty() ? ReadBytes(strImage) : Bytes{};
    }

    // Writes to a file of its own, so the prepared image keeps its bytes whatever the test did to
    // its copy. Without bExtract the output path is null, which asks for an inspection alone.
    bool Inspect(const Bytes& image, CImageInspection* pInspection, bool bExtract = false) {
        WriteBytes(m_dir.File("image"), image);
        return InspectImage(m_dir.File("image").c_str(),
                            bExtract ? m_dir.File("out").c_str() : nullptr, pInspection);
    }

    CFixedImageClock m_clock;
    CTempDir m_dir;
};

// Puts a CRC that matches the body into the header, so that only the damage under test shows.
void FixCrc(Bytes* pImage) {
    // Covers the body only, from offset 512 to the end, and is stored high byte first at 38 and
    // 39. The image must hold at least 512 bytes, or the subtraction would wrap around to a huge
    // length.
    const std::uint16_t nCrc =
        FinishCrc(UpdateCrc(CRC_INITIAL, pImage->data() + 512, pImage->size() - 512));
    (*pImage)[38] = static_cast<std::uint8_t>(nCrc >> 8);
    (*pImage)[39] = static_cast<std::uint8_t>(nCrc);
}

TEST_F(ImageInspectorTest, AcceptsEveryKindAndExtractsItsBody) {
    const Bytes firmware = MakeSample(SampleKind::Mixed, 30000, 2);
    CImageInspection inspection;
    ASSERT_TRUE(Inspect(MakeImage(firmware, UpgradeFileType::Firmware), &inspection, true));
    EXPECT_EQ(inspection.eType, UpgradeFileType::Firmware);
    EXPECT_TRUE(inspection.bStreamDecoded);
    EXPECT_EQ(inspection.stream.nDecodedBytes, firmware.size());
    // Blocks hold up to 8192 source bytes, so 30000 bytes make three full blocks and a last one of
    // 5424.
    EXPECT_EQ(inspection.stream.nBlocks, 4U);
    EXPECT_EQ(ReadBytes(m_dir.File("out")), firmware);

    const Bytes codecs = MakeSample(SampleKind::Text, 3000, 2);
    ASSERT_TRUE(Inspect(MakeImage(codecs, UpgradeFileType::VoiceCoders), &inspection, true));
    EXPECT_EQ(inspection.eType, UpgradeFileType::VoiceCoders);
    // Voice coder bodies are stored as they are, so there is no stream to decode, and the CRC
    // alone vouches for their content.
    EXPECT_FALSE(inspection.bStreamDecoded);
    EXPECT_EQ(inspection.header.crc, inspection.nComputedCrc);
    EXPECT_EQ(ReadBytes(m_dir.File("out")), codecs);
}

// One way to spoil a valid firmware image. pfnDamage edits the bytes in place and may shorten
// them. pszProblem has to occur somewhere in the joined problem texts, so further problems raised
// by the same damage do not fail the test.
struct CDamage {
    const char* pszName;
    void (*pfnDamage)(Bytes* pImage);
    const char* pszProblem;  // a part of the problem's text
};

void PrintTo(const CDamage& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class ImageDamageTest : public ImageInspectorTest, public testing::WithParamInterface<CDamage> {};

TEST_P(ImageDamageTest, IsFoundAndNothingIsExtracted) {
    Bytes image = MakeImage(MakeSample(SampleKind::Mixed, 20000, 3), UpgradeFileType::Firmware);
    ASSERT_FALSE(image.empty());
    GetParam().pfnDamage(&image);
    CImageInspection inspection;
    EXPECT_FALSE(Inspect(image, &inspection, true));
    std::string strProblems;
    for (const std::string& strProblem : inspection.vecProblems) {
        strProblems += strProblem + "\n";
    }
    EXPECT_NE(strProblems.find(GetParam().pszProblem), std::string::npos) << strProblems;
    // Holds also for damage that shows only while the stream is being decoded, when part of the
    // body may already have come out.
    EXPECT_FALSE(PathExists(m_dir.File("out")));
}

// The offsets are those of the header: magic from 36, CRC from 38, body length from 40 to 43, type
// code from 44, all high byte first, and the body from 512. Each body block begins with two length
// bytes, so the first block's codes start at 514. LengthLies and Truncated reach the same problem
// from opposite sides: one alters the stated length, the other the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageDamageTest,
    testing::Values(
        CDamage{"BodyByteChanged", [](Bytes* p) { (*p)[700] ^= 0x01; }, "CRC"},
        CDamage{"MagicChanged", [](Bytes* p) { (*p)[36] = 0xAC; }, "magic"},
        CDamage{"LengthLies", [](Bytes* p) { (*p)[43] ^= 0x01; }, "body of"},
        CDamage{"Truncated", [](Bytes* p) { p->pop_back(); }, "body of"},
        CDamage{"ShorterThanHeader", [](Bytes* p) { p->resize(300); }, "fewer than the 512"},
        CDamage{"ReservedByteSet", [](Bytes* p) { (*p)[100] = 1; }, "reserved"},
        CDamage{"UnknownType", [](Bytes* p) { (*p)[45] = 0x99; }, "names no kind"},
        CDamage{"WrongTypeParameter", [](Bytes* p) { (*p)[51] = 0x01; }, "type parameters"},
        CDamage{"ZeroBlockLength",
                [](Bytes* p) {
                    (*p)[512] = 0;
                    (*p)[513] = 0;
                    // Without a matching CRC the case would not show that a bad stream is caught
                    // by the decoder itself.
                    FixCrc(p);
                },
                "length 0"},
        CDamage{"BadCode",
                [](Bytes* p) {
                    (*p)[514] ^= 0xFF;
                    // Codes are packed from the high bit down, so inverting this byte sets the top
                    // bit of the first 9-bit code. What was a literal now names a dictionary entry
                    // before there is one, and the fault is reported at the start of its block,
                    // body offset 0.
                    FixCrc(p);
                },
                "body offset 0"},
        CDamage{"StreamCutInsideABlock",
                [](Bytes* p) {
                    // Shortens the body and then makes header length and CRC agree with it, so
                    // that only the last block's own length, which now reaches past the end, is
                    // wrong.
                    p->resize(p->size() - 3);
                    // Rewriting the low two length bytes is enough, because the body of a
                    // 20000-byte source stays below 65536 and bytes 40 and 41 are 0 already. The
                    // length has to be taken after the resize.
                    const auto nBody = static_cast<std::uint32_t>(p->size() - 512);
                    (*p)[42] = static_cast<std::uint8_t>(nBody >> 8);
                    (*p)[43] = static_cast<std::uint8_t>(nBody);
                    FixCrc(p);
                },
                "ends inside a block"}),
    [](const testing::TestParamInfo<CDamage>& info) { return std::string(info.param.pszName); });

struct CExtractCase {
    const char* pszName;
    // Makes what stands at OUT, beside the valid image at IMAGE, and returns OUT.
    std::string (*pfnMake)(const CTempDir& dir);
    // The reason after the colon. Unlike in CDamage, the whole problem text is compared, so it
    // must match exactly.
    const char* pszProblem;
};

void PrintTo(const CExtractCase& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class ExtractTargetTest : public ImageInspectorTest,
                          public testing::WithParamInterface<CExtractCase> {};

// The image is inspected in full, but the extraction is refused, and neither the image nor what
// stands at OUT changes.
TEST_P(ExtractTargetTest, IsRefusedAndNothingIsHarmed) {
    const CExtractCase& test = GetParam();
    // Both kinds run because only firmware goes through the stream decoder; the refusal must come
    // out the same on either path.
    for (UpgradeFileType eType : {UpgradeFileType::Firmware, UpgradeFileType::VoiceCoders}) {
        const Bytes image = MakeImage(MakeSample(SampleKind::Mixed, 20000, 5), eType);
        WriteBytes(m_dir.File("image"), image);
        const std::string strOut = test.pfnMake(m_dir);
        // symlink_status looks at the name itself and does not follow a link, so a target swapped
        // for another kind of file would show in the comparison below.
        const auto eKindBefore = std::filesystem::symlink_status(strOut).type();
        CImageInspection inspection;
        EXPECT_FALSE(InspectImage(m_dir.File("image").c_str(), strOut.c_str(), &inspection));
        ASSERT_EQ(inspection.vecProblems.size(), 1U);
        EXPECT_EQ(inspection.vecProblems[0], "cannot create " + strOut + ": " + test.pszProblem);
        // The full 20000 bytes are counted although nothing is written, which proves that the
        // refusal does not cut the inspection short.
        EXPECT_EQ(inspection.stream.nDecodedBytes,
                  eType == UpgradeFileType::Firmware ? 20000U : 0U);
        EXPECT_EQ(ReadBytes(m_dir.File("image")), image);
        EXPECT_EQ(std::filesystem::symlink_status(strOut).type(), eKindBefore);
        // Clears what pfnMake left, since making the folder, link or pipe again for the second
        // kind needs a free name. Removing a name that does not exist is no error.
        std::filesystem::remove(m_dir / "out");
        std::filesystem::remove(m_dir / "link");
    }
}

// The system's null device.
#ifdef _WIN32
constexpr const char* NULL_DEVICE = "NUL";
#else
constexpr const char* NULL_DEVICE = "/dev/null";
#endif

const CExtractCase EXTRACT_CASES[] = {
    {"TheImageItself", [](const CTempDir& dir) { return dir.File("image"); },
     "it is the image itself"},
    {"TheImageUnderAnotherName",
     [](const CTempDir& dir) {
         // Leaves the folder and enters it again: for a folder t this is t/../t/image, the same
         // file under a spelling that a comparison of path strings would miss.
         return dir.File("../" + dir.Path().filename().string() + "/image");
     },
     "it is the image itself"},
    {"AHardLinkToTheImage",
     [](const CTempDir& dir) {
         // A hard link has a path of its own but shares the file, so only the identity of the file
         // gives it away.
         std::filesystem::create_hard_link(dir / "image", dir / "link");
         return dir.File("link");
     },
     "it is the image itself"},
    {"AFolder",
     [](const CTempDir& dir) {
         std::filesystem::create_directory(dir / "out");
         return dir.File("out");
     },
     "Is a directory"},
    {"ADevice", [](const CTempDir&) { return std::string(NULL_DEVICE); }, "Not a regular file"},
// POSIX only: Windows has no named pipe in the file system.
#ifndef _WIN32
    {"ANamedPipe",
     [](const CTempDir& dir) {
         // Opening a pipe for writing waits for a reader, so a check made only after the open
         // would hang here instead of failing.
         mkfifo(dir.File("out").c_str(), 0600);
         return dir.File("out");
     },
     "Not a regular file"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, ExtractTargetTest, testing::ValuesIn(EXTRACT_CASES),
                         [](const testing::TestParamInfo<CExtractCase>& info) {
                             return std::string(info.param.pszName);
                         });

// What stood at OUT is replaced only by the body of a valid image, and a damaged image leaves it
// and nothing else behind.
TEST_F(ImageInspectorTest, ExistingExtractTargetChangesOnlyForAValidImage) {
    const Bytes firmware = MakeSample(SampleKind::Mixed, 20000, 6);
    Bytes image = MakeImage(firmware, UpgradeFileType::Firmware);
    WriteBytes(m_dir.File("out"), BytesOf("an older extraction"));
    // Breaks the CRC while the header stays valid. The same flip further down restores the
    // original bit, so the second half runs on the valid image again.
    image[700] ^= 0x01;
    CImageInspection inspection;
    EXPECT_FALSE(Inspect(image, &inspection, true));
    EXPECT_EQ(ReadBytes(m_dir.File("out")), BytesOf("an older extraction"));
    // The full listing shows that no temporary file is left behind; source.~~~ is the prepared
    // image.
    EXPECT_EQ(m_dir.Names(),
              std::vector<std::string>({"image", "out", "source.bin", "source.~~~"}));

    image[700] ^= 0x01;
    EXPECT_TRUE(Inspect(image, &inspection, true));
    EXPECT_EQ(ReadBytes(m_dir.File("out")), firmware);
    EXPECT_EQ(m_dir.Names(),
              std::vector<std::string>({"image", "out", "source.bin", "source.~~~"}));
}

// POSIX only: Windows has no named pipe in the file system.
#ifndef _WIN32
TEST_F(ImageInspectorTest, ImageThatIsNoRegularFileIsNeverOpened) {
    // Nobody writes to this pipe, so an inspector that opened it for reading would block forever.
    ASSERT_EQ(mkfifo(m_dir.File("pipe").c_str(), 0600), 0);
    CImageInspection inspection;
    EXPECT_FALSE(InspectImage(m_dir.File("pipe").c_str(), m_dir.File("out").c_str(), &inspection));
    EXPECT_EQ(
        inspection.vecProblems,
        std::vector<std::string>({"cannot open " + m_dir.File("pipe") + ": Not a regular file"}));
    EXPECT_FALSE(PathExists(m_dir.File("out")));
}
#endif

TEST_F(ImageInspectorTest, MissingImageIsReported) {
    CImageInspection inspection;
    EXPECT_FALSE(InspectImage(m_dir.File("missing").c_str(), nullptr, &inspection));
    ASSERT_EQ(inspection.vecProblems.size(), 1U);
    EXPECT_NE(inspection.vecProblems[0].find("cannot open"), std::string::npos);
}

// Damaged firmware images whose CRC still matches reach the stream decoder; none may crash it.
TEST_F(ImageInspectorTest, SurvivesHostileImages) {
    const Bytes valid =
        MakeImage(MakeSample(SampleKind::Mixed, 20000, 4), UpgradeFileType::Firmware);
    std::mt19937 random(99);
    for (int nRound = 0; nRound < 200; ++nRound) {
        Bytes image = valid;
        for (int nFlip = 0; nFlip < 4; ++nFlip) {
            // Only offsets from 512 on are drawn, so the header survives apart from its CRC. A
            // draw may repeat an offset or the old value, so a round can change fewer than four
            // bytes.
            image[512 + random() % (image.size() - 512)] = static_cast<std::uint8_t>(random());
        }
        FixCrc(&image);
        CImageInspection inspection;
        // The result is ignored, as a round may leave the image valid.
        Inspect(image, &inspection);
        // Damaged codes can decode to more than the source held, so one full block of 8192 bytes
        // is allowed on top.
        EXPECT_LE(inspection.stream.nDecodedBytes, 20000U + 8192U);
    }
}

}  // namespace
