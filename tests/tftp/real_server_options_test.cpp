// The engine with options on a real-time loop against both real servers: in.tftpd grants blksize
// and tsize but not windowsize, so a window asked of it stays one block; atftpd grants all three.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/poll_event_loop.h"
#include "tests/support/atftpd_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_endpoint.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"
#include "tests/tftp/session_fixture.h"
#include "tftp/tftp_options.h"

namespace {

struct CRealCase {
    CTftpOptions options;
    std::size_t uSize;
};

const CTftpOptions FAST{1428, 16, true};
// The largest blocks go two at a time: a window of them larger than the server's socket buffer
// (about 200 KB here) loses its last blocks on every try, and each loss waits for a timer.
const std::vector<CRealCase> CASES = {{FAST, 0},
                                      {FAST, 1},
                                      {FAST, 511},
                                      {FAST, 512},
                                      {FAST, 513},
                                      {FAST, 3 * 1428},
                                      {FAST, 3 * 1024 * 1024 + 17},
                                      {{65464, 2, true}, 3 * 1024 * 1024},
                                      {{8, 0, false}, 4000}};

template <class TServer>
struct CServerTraits;

template <>
struct CServerTraits<CTftpdServer> {
    static constexpr bool GRANTS_WINDOW = false;
};

template <>
struct CServerTraits<CAtftpdServer> {
    static constexpr bool GRANTS_WINDOW = true;
};

// "Options: blksize 1428, windowsize 16, tsize 4284.\r\n" with what the server grants of it.
std::string GrantedLine(const CTftpOptions& options, std::size_t uSize, bool bGrantsWindow) {
    std::string strLine = "Options: blksize " + std::to_string(options.uBlockSize);
    if (bGrantsWindow && options.uWindowSize != 0) {
        strLine += ", windowsize " + std::to_string(options.uWindowSize);
    }
    if (options.bTransferSize) {
        strLine += ", tsize " + std::to_string(uSize);
    }
    return strLine + ".\r\n";
}

template <class TServer>
class RealServerOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { START_SERVER_OR_SKIP(TServer, m_server); }
    // Runs until the final report; a transfer on loopback takes far less than the limit.
    void RunToEnd(const std::string& strOptionsLine, const std::string& strFinal) {
        m_loop.RunUntil([this] { return m_owner.FinalCount() > 0; }, 60000);
        ASSERT_EQ(m_owner.FinalCount(), 1);
        const std::vector<std::string> vecTexts = m_owner.TextsWithoutDots();
        ASSERT_GE(vecTexts.size(), 4U);
        EXPECT_EQ(vecTexts[2], strOptionsLine);
        EXPECT_EQ(vecTexts.back(), strFinal);
        EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
        m_owner.vecReports.clear();
    }

    TServer m_server;
    CTempDir m_dir;
    CPollEventLoop m_loop;
    CTftpSession m_session{m_loop};
    CRecordingOwner m_owner;
};

using Servers = ::testing::Types<CTftpdServer, CAtftpdServer>;

class ServerNames {
public:
    template <class TServer>
    static std::string GetName(int /*nIndex*/) {
        return CServerTraits<TServer>::GRANTS_WINDOW ? "Atftpd" : "InTftpd";
    }
};

TYPED_TEST_SUITE(RealServerOptionsTest, Servers, ServerNames);

TYPED_TEST(RealServerOptionsTest, UploadsAndDownloadsArriveByteForByte) {
    for (const CRealCase& test : CASES) {
        SCOPED_TRACE(std::to_string(test.uSize) + " bytes in blocks of " +
                     std::to_string(test.options.uBlockSize));
        const std::string strContents = PatternBytes(test.uSize, test.options.uBlockSize);
        const std::string strName = "file" + std::to_string(test.uSize) + ".bin";
        const std::string strLine =
            GrantedLine(test.options, test.uSize, CServerTraits<TypeParam>::GRANTS_WINDOW);
        this->m_session.SetOptions(test.options);
        WriteFileBytes(this->m_dir / strName, strContents);
        this->m_session.StartUpload(Loopback(this->m_server.Port()),
                                    (this->m_dir / strName).c_str(), UpgradeFileType::Firmware,
                                    false, &this->m_owner);
        this->RunToEnd(strLine, "\r\nFile upload complete. Bytes sent: " +
                                    std::to_string(test.uSize) + "\r\n");
        ASSERT_EQ(ReadFileBytesOnceComplete(this->m_server.PathOf(strName), test.uSize),
                  strContents);

        const std::string strBack = (this->m_dir / "back").string();
        std::filesystem::create_directories(strBack);
        this->m_session.StartDownload(Loopback(this->m_server.Port()), strName.c_str(),
                                      strBack.c_str(), &this->m_owner);
        this->RunToEnd(strLine, "\r\nFile download complete. Bytes received: " +
                                    std::to_string(test.uSize) + ".\r\n");
        EXPECT_EQ(ReadFileBytes(this->m_dir / "back" / strName), strContents);
    }
}

// atftpd refuses blocks of 8 bytes in windows with error 8: the same request without options
// still gets the file there and back.
using AtftpdOptionsTest = RealServerOptionsTest<CAtftpdServer>;

TEST_F(AtftpdOptionsTest, RefusedOptionsFallBackToAPlainTransfer) {
    const std::string strContents = PatternBytes(4000, 3);
    m_session.SetOptions({8, 8, false});
    WriteFileBytes(m_dir / "small.bin", strContents);
    m_session.StartUpload(Loopback(m_server.Port()), (m_dir / "small.bin").c_str(),
                          UpgradeFileType::Firmware, false, &m_owner);
    m_loop.RunUntil([this] { return m_owner.FinalCount() > 0; }, 60000);
    const std::vector<std::string> vecTexts = m_owner.TextsWithoutDots();
    ASSERT_EQ(vecTexts.size(), 5U);
    EXPECT_TRUE(vecTexts[1].starts_with("The server refused the options (Remote error: "))
        << vecTexts[1];
    EXPECT_TRUE(vecTexts[1].ends_with("); asking again without them.\r\n")) << vecTexts[1];
    EXPECT_EQ(vecTexts[4], "\r\nFile upload complete. Bytes sent: 4000\r\n");
    EXPECT_EQ(ReadFileBytesOnceComplete(m_server.PathOf("small.bin"), 4000), strContents);
}

}  // namespace
