#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

#include "image/prepare_upgrade_file.h"
#include "tests/image/image_test_clock.h"
#include "tests/image/image_test_data.h"
#include "tests/image/image_test_files.h"

// Two preparations on two threads must each make the image that it makes alone: no buffer,
// dictionary, CRC register, lead-in or file name of one may show in the other.

namespace {

constexpr int ROUNDS = 6;
constexpr std::size_t FILE_SIZE = 200000;

struct COperatorFile {
    const char* pszName;
    UpgradeFileType eType;
    SampleKind eContent;
};

struct CPair {
    const char* pszName;
    COperatorFile files[2];
};

void PrintTo(const CPair& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

// One operator's file, prepared again and again on a thread of its own.
struct CRun {
    std::string strPath;
    UpgradeFileType eType;
    Bytes alone;  // the image made while nothing else ran
    int nDifferent = 0;
};

void PrepareRepeatedly(CRun* pRun) {
    for (int nRound = 0; nRound < ROUNDS; ++nRound) {
        const std::string strImage = PrepareUpgradeFile(pRun->strPath.c_str(), pRun->eType);
        if (strImage.empty() || ReadBytes(strImage) != pRun->alone) {
            ++pRun->nDifferent;
        }
    }
}

class ParallelPreparationTest : public testing::TestWithParam<CPair> {};

TEST_P(ParallelPreparationTest, EachThreadMakesTheImageItMakesAlone) {
    const CFixedImageClock clock(2000, 10, 20);
    CTempDir dir;
    CRun runs[2];
    for (int nRun = 0; nRun < 2; ++nRun) {
        const COperatorFile& file = GetParam().files[nRun];
        CRun& run = runs[nRun];
        run.strPath = dir.File(file.pszName);
        run.eType = file.eType;
        WriteBytes(run.strPath, MakeSample(file.eContent, FILE_SIZE, 40 + nRun));
        const std::string strImage = PrepareUpgradeFile(run.strPath.c_str(), run.eType);
        ASSERT_FALSE(strImage.empty()) << file.pszName;
        run.alone = ReadBytes(strImage);
    }
    std::thread first(PrepareRepeatedly, &runs[0]);
    std::thread second(PrepareRepeatedly, &runs[1]);
    first.join();
    second.join();
    for (const CRun& run : runs) {
        EXPECT_EQ(run.nDifferent, 0) << run.strPath;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ParallelPreparationTest,
    testing::Values(CPair{"FirmwareBesideVoiceCoders",
                          {{"fw.bin", UpgradeFileType::Firmware, SampleKind::Mixed},
                           {"codec.hst", UpgradeFileType::VoiceCoders, SampleKind::Text}}},
                    CPair{"TwoFirmwares",
                          {{"a.bin", UpgradeFileType::Firmware, SampleKind::Mixed},
                           {"b.bin", UpgradeFileType::Firmware, SampleKind::Text}}}),
    [](const testing::TestParamInfo<CPair>& info) { return std::string(info.param.pszName); });

}  // namespace
