#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "image/prepare_upgrade_file.h"
#include "tests/image/image_test_clock.h"
#include "tests/image/image_test_data.h"
#include "tests/image/image_test_files.h"

// Images checked in under golden/, made by this writer with the clock at 20 October 2000. Any
// change of the bytes that the gateway receives shows here. To make them anew after a deliberate
// change of the format, run this test with VOIP_UPDATE_GOLDEN=1.

namespace {

struct CGolden {
    const char* pszName;
    UpgradeFileType eType;
    Bytes source;
};

void PrintTo(const CGolden& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class GoldenImageTest : public testing::TestWithParam<CGolden> {};

TEST_P(GoldenImageTest, MatchesTheCheckedInImage) {
    const CFixedImageClock clock(2000, 10, 20);
    CTempDir dir;
    WriteBytes(dir.File("source.bin"), GetParam().source);
    const std::string strImage =
        PrepareUpgradeFile(dir.File("source.bin").c_str(), GetParam().eType);
    ASSERT_NE(strImage, "");
    const std::string strGolden = std::string(VOIP_GOLDEN_DIR) + "/" + GetParam().pszName;
    if (std::getenv("VOIP_UPDATE_GOLDEN") != nullptr) {
        WriteBytes(strGolden, ReadBytes(strImage));
    }
    const Bytes golden = ReadBytes(strGolden);
    ASSERT_FALSE(golden.empty()) << strGolden;
    EXPECT_EQ(ReadBytes(strImage), golden);
}

INSTANTIATE_TEST_SUITE_P(
    Images, GoldenImageTest,
    testing::Values(CGolden{"voice-coders-abc.img", UpgradeFileType::VoiceCoders, BytesOf("abc")},
                    CGolden{"h323-stack-text.img", UpgradeFileType::H323Stack,
                            MakeSample(SampleKind::Text, 1500, 3)},
                    CGolden{"firmware-mixed.img", UpgradeFileType::Firmware,
                            MakeSample(SampleKind::Mixed, 20000, 5)},
                    CGolden{"firmware-empty.img", UpgradeFileType::Firmware, {}}),
    [](const testing::TestParamInfo<CGolden>& info) {
        std::string strName = info.param.pszName;
        std::erase_if(strName, [](char c) { return c == '-' || c == '.'; });
        return strName;
    });

}  // namespace
