// The image's summary is read back from the image that was made, and agrees with what an
// inspection of that image finds.

#include "app/image_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "image/image_inspector.h"
#include "platform/file_api.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tftp/upgrade_preparation.h"

namespace {

// One kind of upgrade file. pszName becomes the suffix of the test's name, and eType goes both to
// the preparation and to the summary.
struct CSummaryCase {
    const char* pszName;
    const char* pszFile;
    UpgradeFileType eType;
    const char* pszStart;  // of the summary's text
};

// Shares its name with the plain TEST at the end, which is allowed only because that one is in a
// suite without parameters of its own kind.
class ImageSummaryTest : public ::testing::TestWithParam<CSummaryCase> {};

TEST_P(ImageSummaryTest, TellsWhatTheImageHolds) {
    const CSummaryCase& test = GetParam();
    const CTempDir dir;
    WriteFileBytes(dir / test.pszFile, PatternBytes(20000, 4));
    // The image is made from the file by the program's own preparation, so the summary is checked
    // on what an upgrade would send.
    const CPreparedUpgrade prepared = PrepareUpgrade((dir / test.pszFile).string().c_str(),
                                                     test.eType, SystemFileApi(), INT64_MAX);
    ASSERT_TRUE(prepared.IsReady());

    const std::optional<CImageSummary> summary = SummarizeImage(prepared.image, test.eType);
    ASSERT_TRUE(summary.has_value());
    CImageInspection inspection;
    // No path for the extracted content is given, as only the inspection's figures are compared
    // here.
    ASSERT_TRUE(InspectImage(prepared.image.Path().c_str(), nullptr, &inspection));
    EXPECT_EQ(summary->uCrc, inspection.nComputedCrc);
    EXPECT_EQ(summary->uBodyLength, inspection.nActualBodyLength);
    // The size is that of the whole image on the disk, while uBodyLength above is that of its body
    // alone.
    EXPECT_EQ(summary->uImageSize, ReadFileBytes(prepared.image.Path()).size());
    const std::string strText = SummaryText(*summary);
    // A search from the back limited to position 0 can match only at the start, so the text must
    // open with "firmware as " or "voice-coders as "; the rest is left open.
    EXPECT_EQ(strText.rfind(test.pszStart, 0), 0U) << strText;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageSummaryTest,
    ::testing::Values(CSummaryCase{"Firmware", "fw.bin", UpgradeFileType::Firmware, "firmware as "},
                      CSummaryCase{"VoiceCoders", "dsp.hst", UpgradeFileType::VoiceCoders,
                                   "voice-coders as "}),
    [](const ::testing::TestParamInfo<CSummaryCase>& info) { return info.param.pszName; });

// A file of the right name that is no image has no summary rather than a made-up one.
TEST(ImageSummaryTest, AFileThatIsNoImageHasNoSummary) {
    const CTempDir dir;
    WriteFileBytes(dir / "fw.~~~", std::string(600, '\x7F'));
    // Declared outside the block so that the answer can still be checked once the held file is
    // gone.
    std::optional<CImageSummary> summary;
    {
        const int hFile =
            SystemFileApi().Open((dir / "fw.~~~").string().c_str(), FileOpenMode::Read);
        // Stops here when the open failed, before CHeldFile is handed a negative descriptor.
        ASSERT_GE(hFile, 0);
        summary =
            SummarizeImage(CHeldFile(hFile, (dir / "fw.~~~").string()), UpgradeFileType::Firmware);
    }
    EXPECT_FALSE(summary.has_value());
}

}  // namespace
