#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "image/prepare_upgrade_file.h"
#include "tests/support/file_bytes.h"
#include "tests/tftp/session_fixture.h"

namespace {

const std::string COMPRESSING = "Compressing VOIP bin file. \r\n";

struct CKindCase {
    const char* pszName;
    UpgradeFileType eType;
    const char* pszRemote;
};

void PrintTo(const CKindCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class PackagedUploadTest : public SessionTest, public ::testing::WithParamInterface<CKindCase> {
protected:
    void StartPackaged(const std::string& strName, UpgradeFileType eType) {
        m_pSession->StartUpload(Server(), LocalPath(strName).c_str(), eType, true, &m_owner);
    }
};

// Whatever the operator's file is called, the image goes out under the name of its kind, and
// the operator's file stays as it was beside the image.
TEST_P(PackagedUploadTest, SendsTheImageUnderTheNameOfItsKind) {
    const CKindCase& test = GetParam();
    std::string strContents;
    for (int i = 0; i < 300; ++i) {
        strContents += "line " + std::to_string(i) + " of the operator's file\n";
    }
    WriteFileBytes(m_dir / "anything.bin", strContents);
    StartPackaged("anything.bin", test.eType);
    RunToEnd();
    ASSERT_FALSE(m_server.Packets().empty());
    EXPECT_EQ(m_server.Transcript()[0], std::string("0 WRQ ") + test.pszRemote + " octet");
    const std::string strImage = ReadFileBytes(m_dir / "anything.~~~");
    EXPECT_GT(strImage.size(), 512U);
    EXPECT_EQ(m_server.Uploaded(test.pszRemote), strImage);
    EXPECT_EQ(ReadFileBytes(m_dir / "anything.bin"), strContents);
    std::vector<std::string> vecExpected = NormalTexts(
        "\r\nFile upload complete. Bytes sent: " + std::to_string(strImage.size()) + "\r\n");
    vecExpected.insert(vecExpected.begin(), COMPRESSING);
    EXPECT_EQ(m_owner.Texts(), vecExpected);
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
    EXPECT_EQ(m_pSession->BytesExpected(), static_cast<std::int64_t>(strImage.size()));
    ExpectNothingPending();
}

// Many files share one image name: a pack of rel42.hst puts its image where that of rel42.bin
// was. One that comes between the making and the sending changes nothing of what goes out: the
// image sent is the one just made, held since, never opened again by its name. Windows may refuse
// the other image the name of one held open, which the pack reports as its failure.
TEST_P(PackagedUploadTest, SendsTheImageItMadeThoughAnotherTakesItsNameBeforeTheSending) {
    const CKindCase& test = GetParam();
    WriteFileBytes(m_dir / "rel42.bin", PatternBytes(6000, 4));
    WriteFileBytes(m_dir / "rel42.hst", PatternBytes(3000, 9));
    std::string strMade;
    bool bReplaced = false;
    m_files.fnBeforeTaking = [&] {
        if (strMade.empty() && std::filesystem::exists(m_dir / "rel42.~~~")) {
            strMade = ReadFileBytes(m_dir / "rel42.~~~");
            bReplaced =
                !PrepareUpgradeFile(LocalPath("rel42.hst").c_str(), UpgradeFileType::VoiceCoders)
                     .empty();
        }
    };
    StartPackaged("rel42.bin", test.eType);
    RunToEnd();

    ASSERT_FALSE(strMade.empty());
    EXPECT_EQ(m_server.Uploaded(test.pszRemote), strMade);
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
#ifndef _WIN32
    EXPECT_TRUE(bReplaced);
#endif
    EXPECT_EQ(ReadFileBytes(m_dir / "rel42.~~~") != strMade, bReplaced);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PackagedUploadTest,
    ::testing::Values(CKindCase{"Firmware", UpgradeFileType::Firmware, "GATEFIRM.BIN"},
                      CKindCase{"VoiceCoders", UpgradeFileType::VoiceCoders, "ACBIN.HST"},
                      CKindCase{"H323Stack", UpgradeFileType::H323Stack, "H323.PDL"}),
    [](const ::testing::TestParamInfo<CKindCase>& info) { return info.param.pszName; });

using PackagedImageTest = PackagedUploadTest;

// An uncompressed image is the file behind a 512-byte header.
TEST_F(PackagedImageTest, VoiceCoderFileOf1000BytesGoesOutAsAnImageOf1512) {
    WriteFileBytes(m_dir / "coders.hst", std::string(1000, 'v'));
    StartPackaged("coders.hst", UpgradeFileType::VoiceCoders);
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 WRQ ACBIN.HST octet", "0 DATA 1 512", "0 DATA 2 512", "0 DATA 3 488"}));
    EXPECT_EQ(m_owner.Last().strText, "\r\nFile upload complete. Bytes sent: 1512\r\n");
    EXPECT_EQ(m_server.Uploaded("ACBIN.HST").substr(512), std::string(1000, 'v'));
}

class OversizedBodyTest : public PackagedUploadTest {};

// A body that is the file unchanged makes an image too large to send exactly when the file is
// larger than the limit less the header: it is refused before an image of that size is written.
// The largest that fits still goes out.
TEST_P(OversizedBodyTest, IsRefusedBeforeAnyImageIsWritten) {
    const CKindCase& test = GetParam();
    const std::uintmax_t uLargest = 33553919U - 512U;
    WriteFileBytes(m_dir / "big.bin", "");
    std::filesystem::resize_file(m_dir / "big.bin", uLargest + 1);
    StartPackaged("big.bin", test.eType);
    RunToEnd();
    EXPECT_EQ(m_owner.Texts(),
              Texts({COMPRESSING, "Unable to send file larger than 33553919 bytes.\r\n"}));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "big.~~~"));
    EXPECT_EQ(m_sockets.nSends, 0);

    m_owner.vecReports.clear();
    std::filesystem::resize_file(m_dir / "big.bin", uLargest);
    StartPackaged("big.bin", test.eType);
    m_loop.RunUntil([this] { return !m_pSession->IsPreparing(); });
    EXPECT_EQ(std::filesystem::file_size(m_dir / "big.~~~"), 33553919U);
    m_pSession.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OversizedBodyTest,
    ::testing::Values(CKindCase{"VoiceCoders", UpgradeFileType::VoiceCoders, "ACBIN.HST"},
                      CKindCase{"H323Stack", UpgradeFileType::H323Stack, "H323.PDL"}),
    [](const ::testing::TestParamInfo<CKindCase>& info) { return info.param.pszName; });

enum class EndBy : std::uint8_t { Destruction, NextTransfer };

struct CEndCase {
    const char* pszName;
    EndBy eEnd;
};

void PrintTo(const CEndCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class EndDuringPreparationTest : public SessionTest,
                                 public ::testing::WithParamInterface<CEndCase> {
protected:
    bool CompressionStarted() const {
        for (const std::string& strName : m_dir.Names()) {
            if (strName.rfind("fw.CMP", 0) == 0) {
                return true;
            }
        }
        return false;
    }
};

// The owner ends the transfer while a large firmware is compressed, by destroying the session or
// starting another transfer: the preparation stops, none of its files stays, nothing of it is
// reported or sent, and a next transfer runs as if it had been the first.
TEST_P(EndDuringPreparationTest, StopsThePreparationAndLeavesNoFileOfIt) {
    WriteFileBytes(m_dir / "fw.bin", NoiseBytes(48u * 1024u * 1024u, 9));
    m_pSession->StartUpload(Server(), LocalPath("fw.bin").c_str(), UpgradeFileType::Firmware, true,
                            &m_owner);
    for (int nWait = 0; nWait < 6000 && !CompressionStarted(); ++nWait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(CompressionStarted());
    EXPECT_TRUE(m_pSession->IsPreparing());
    EXPECT_FALSE(m_pSession->IsIdle());

    Texts vecExpected = {COMPRESSING};
    std::vector<std::string> vecFiles = {"fw.bin"};
    if (GetParam().eEnd == EndBy::Destruction) {
        m_pSession.reset();
    } else {
        StartUpload("next.bin", "abc");
        RunToEnd();
        const Texts vecNext = NormalTexts("\r\nFile upload complete. Bytes sent: 3\r\n");
        vecExpected.insert(vecExpected.end(), vecNext.begin(), vecNext.end());
        vecFiles.push_back("next.bin");
        EXPECT_EQ(m_server.Uploaded("next.bin"), "abc");
    }
    EXPECT_EQ(m_dir.Names(), vecFiles);
    EXPECT_EQ(m_owner.Texts(), vecExpected);
    ExpectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(Ends, EndDuringPreparationTest,
                         ::testing::Values(CEndCase{"Destruction", EndBy::Destruction},
                                           CEndCase{"NextTransfer", EndBy::NextTransfer}),
                         [](const ::testing::TestParamInfo<CEndCase>& info) {
                             return info.param.pszName;
                         });

struct CPreparationCase {
    const char* pszName;
    const char* pszFile;  // created empty when it ends in "~~~", else missing
    UpgradeFileType eType;
};

void PrintTo(const CPreparationCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class FailedPreparationTest : public SessionTest,
                              public ::testing::WithParamInterface<CPreparationCase> {};

// The preparation comes before the socket, so a failed one leaves nothing behind but its report.
TEST_P(FailedPreparationTest, EndsWithOneFinalReportAndNoSocket) {
    const CPreparationCase& test = GetParam();
    const std::string strPath = LocalPath(test.pszFile);
    if (std::string(test.pszFile).ends_with("~~~")) {
        WriteFileBytes(strPath, "the operator's file");
    }
    m_pSession->StartUpload(Server(), strPath.c_str(), test.eType, true, &m_owner);
    RunToEnd();
    EXPECT_EQ(m_owner.Texts(),
              Texts({COMPRESSING, "Unable to make the upgrade image of " + strPath + ".\r\n"}));
    EXPECT_EQ(m_owner.Last().wParam, TFTP_STATUS_FINAL);
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_EQ(m_sockets.nSends, 0);
    EXPECT_TRUE(m_server.Packets().empty());
    ExpectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedPreparationTest,
    ::testing::Values(
        CPreparationCase{"MissingFirmware", "missing.bin", UpgradeFileType::Firmware},
        CPreparationCase{"MissingVoiceCoders", "missing.hst", UpgradeFileType::VoiceCoders},
        CPreparationCase{"FileThatIsItsOwnImage", "image.~~~", UpgradeFileType::H323Stack},
        CPreparationCase{"NoSuchKind", "missing.bin", static_cast<UpgradeFileType>(7)}),
    [](const ::testing::TestParamInfo<CPreparationCase>& info) { return info.param.pszName; });

}  // namespace
