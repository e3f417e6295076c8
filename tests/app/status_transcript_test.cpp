#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/client_dlg.h"
#include "app/resource.h"
#include "app/upgrade_dlg.h"
#include "tests/app/fake_host_kit.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

// The whole text of a dialog's status box, line ends and the break after a row of progress dots
// included, for whole transfers on the fake server in virtual time.

namespace {

enum class Transfer : std::uint8_t { Upgrade, Download };

struct CTranscriptCase {
    const char* pszName;
    Transfer eTransfer;
    std::uint32_t uAnswerDelayMs;
    std::vector<CFakeRule> vecRules;
    // "{port}" stands for the server's transfer port.
    std::string strTranscript;
    // Where the server's transfers answer from; empty: the address the request went to.
    std::string strTransferAddress = {};
};

void PrintTo(const CTranscriptCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

std::string WithPort(std::string strText, std::uint16_t uPort) {
    const std::string PORT = "{port}";
    const std::size_t uAt = strText.find(PORT);
    if (uAt != std::string::npos) {
        strText.replace(uAt, PORT.size(), std::to_string(uPort));
    }
    return strText;
}

class StatusTranscriptTest : public testing::TestWithParam<CTranscriptCase> {
protected:
    // The status box's raw text once the transfer has ended.
    std::string RunTransfer(const CTranscriptCase& test) {
        m_kit.Server().SetAnswerDelay(test.uAnswerDelayMs);
        if (!test.strTransferAddress.empty()) {
            m_kit.Server().SetTransferAddress(test.strTransferAddress.c_str());
        }
        for (const CFakeRule& rule : test.vecRules) {
            m_kit.Server().AddRule(rule);
        }
        return test.eTransfer == Transfer::Upgrade ? Upgrade() : Download();
    }

    std::string Upgrade() {
        const char* ARGS[] = {"voipupgrade", "-H", "127.0.0.1"};
        ParseCommandLine(m_cmdInfo, 3, ARGS);
        m_kit.Open<CUpgradeDlg>(m_cmdInfo);
        WriteFileBytes(m_folder / "codecs.hst", PatternBytes(1000, 31));
        m_kit.Click(IDC_VOICE_CODERS);
        m_kit.Type(IDC_FILE_PATH, m_folder.File("codecs.hst"));
        m_kit.Click(IDC_START_UPGRADE);
        EXPECT_TRUE(m_kit.RunUntil([this] { return m_kit.IsEnabled(IDC_START_UPGRADE); }, 120000));
        return m_kit.Host().ControlText(IDC_UPGRADE_STATUS);
    }

    std::string Download() {
        m_kit.Open<CClientDlg>();
        m_kit.Server().AddFile("remote.bin", PatternBytes(1500, 31));
        m_kit.Type(IDC_REMOTE_HOST, "127.0.0.1");
        m_kit.Type(IDC_REMOTE_FILE, "remote.bin");
        m_kit.Type(IDC_DEST_DIR, m_folder.Path().string());
        m_kit.Click(IDC_DOWNLOAD);
        EXPECT_TRUE(m_kit.RunUntil([this] { return m_kit.IsEnabled(IDC_DOWNLOAD); }, 60000));
        return m_kit.Host().ControlText(IDC_CLIENT_STATUS);
    }

    CTempDir m_folder;
    CUpgradeCommandLineInfo m_cmdInfo;
    CFakeHostKit m_kit;
};

TEST_P(StatusTranscriptTest, ShowsEveryReportAsTheStatusBoxAlwaysHas) {
    const std::string strShown = RunTransfer(GetParam());
    EXPECT_EQ(strShown, WithPort(GetParam().strTranscript, m_kit.Server().TransferPort()));
}

// The upgrade sends the 1512-byte image of a 1000-byte file in three blocks; the download fetches
// 1500 bytes in three. With 1.4 or 2 seconds to each answer, one progress dot falls between; a
// server that stops answering leaves dots for the three time-outs of 5 seconds.
const CTranscriptCase CASES[] = {
    {"Upgrade",
     Transfer::Upgrade,
     1400,
     {},
     "Compressing VOIP bin file. \r\nStarting TFTP session\r\nConnected to IP 127.0.0.1, socket "
     "{port}.\r\nTransferring data..\r\nFile upload complete. Bytes sent: 1512\r\n"},
    {"Download",
     Transfer::Download,
     2000,
     {},
     "Starting TFTP session\r\nConnected to IP 127.0.0.1, socket {port}.\r\nTransferring "
     "data..\r\nFile download complete. Bytes received: 1500.\r\n"},
    {"UpgradeWithoutAnswer",
     Transfer::Upgrade,
     0,
     {{1, FakeReply::GoSilent}},
     "Compressing VOIP bin file. \r\nStarting TFTP session\r\nInactivity timeout occurred while "
     "attempting to establish a connection.\r\n"},
    {"DownloadThatStops",
     Transfer::Download,
     1000,
     {{3, FakeReply::GoSilent}},
     "Starting TFTP session\r\nConnected to IP 127.0.0.1, socket {port}.\r\nTransferring "
     "data......\r\nInactivity timeout occurred during file transfer.\r\n"},
    {"UpgradeRefused",
     Transfer::Upgrade,
     0,
     {{1, FakeReply::SendInstead, TftpError(2, "Access violation")}},
     "Compressing VOIP bin file. \r\nStarting TFTP session\r\nRemote error: Access "
     "violation\r\n"},
    {"UpgradeEndedByTheServer",
     Transfer::Upgrade,
     2000,
     {{3, FakeReply::SendInstead, TftpError(3, "Disk full")}},
     "Compressing VOIP bin file. \r\nStarting TFTP session\r\nConnected to IP 127.0.0.1, socket "
     "{port}.\r\nTransferring data..\r\nRemote error: Disk full\r\n"},
    {"DownloadAnsweredWithAnUnknownPacket",
     Transfer::Download,
     0,
     {{1, FakeReply::SendInstead, std::string("\0\x09xx", 4)}},
     "Starting TFTP session\r\nUnknown TFTP packet (opcode = 9) received from TFTP server.\r\n"},
    {"DownloadAnsweredWithAnAck",
     Transfer::Download,
     0,
     {{1, FakeReply::SendInstead, TftpAck(1)}},
     "Starting TFTP session\r\nUnexpected ACK packet received from TFTP server.\r\n"},
    // The gateway never acknowledges the last block: the time-out's words, and a line that says
    // what is known, after the last block's wait of 60 s.
    {"UpgradeWhoseLastAckNeverComes",
     Transfer::Upgrade,
     0,
     {{4, FakeReply::GoSilent}},
     "Compressing VOIP bin file. \r\nStarting TFTP session\r\nConnected to IP 127.0.0.1, socket "
     "{port}.\r\nTransferring data.....................\r\nInactivity timeout occurred during "
     "file transfer.\r\nEvery block went out (1512 bytes), but the gateway never acknowledged "
     "the last one: the upload is unconfirmed.\r\n"},
// Wine tells a datagram from 127.0.0.2 as one from 127.0.0.1.
#ifndef _WIN32
    {"UpgradeAnsweredFromAnotherAddress",
     Transfer::Upgrade,
     0,
     {},
     "Compressing VOIP bin file. \r\nStarting TFTP session\r\nInactivity timeout occurred while "
     "attempting to establish a connection.\r\nNo answer from 127.0.0.1; 127.0.0.2 answered "
     "from port {port} and was ignored.\r\n",
     "127.0.0.2"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Transfers, StatusTranscriptTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<CTranscriptCase>& info) {
                             return std::string(info.param.pszName);
                         });

}  // namespace
