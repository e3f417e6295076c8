#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/client_dlg.h"
#include "app/resource.h"
#include "app/upgrade_dlg.h"
#include "tests/app/transfer_wait.h"
#include "tests/support/fake_tftp_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

// What both dialogs promise as owners of a transfer, whatever window they run in. A case pairs a
// host kit, which opens a dialog's logic in a window of its kind beside a scripted fake server and
// acts on it, with a dialog driver, which starts a transfer through that kit. A kit provides:
//   CFakeTftpServer& Server();
//   template <class TLogic, class... TArgs> TLogic& Open(TArgs&... args);  // shown, initialised
//   void Type(int nId, const std::string& strText);
//   void Click(int nId);
//   void Close();                              // the close box
//   std::string StatusText(int nId) const;    // line ends as "\n"
//   bool IsEnabled(int nId) const;
//   bool IsOpen() const;
//   int EndResult() const;                     // ID_OK or ID_CANCEL once ended
//   bool RunUntil(const std::function<bool()>& fnDone, int nMaxMs);
//   void RunFor(int nMs);                      // lets that much of the kit's time pass

class CUpgradeDialogDriver {
public:
    static constexpr int STATUS_ID = IDC_UPGRADE_STATUS;
    static constexpr int BUTTONS[] = {IDC_START_UPGRADE};
    // The packet whose answer never comes once the transfer is under way: DATA 2.
    static constexpr unsigned WAITING_PACKET = 3;

    template <class THost>
    CTransferDialog& Open(THost& host) {
        const char* ARGS[] = {"voipupgrade", "-H", "127.0.0.1"};
        ParseCommandLine(m_cmdInfo, 3, ARGS);
        return host.template Open<CUpgradeDlg>(m_cmdInfo);
    }

    template <class THost>
    void Start(THost& host, const CTempDir& folder) {
        WriteFileBytes(folder / "codecs.hst", PatternBytes(2000, 31));
        host.Click(IDC_VOICE_CODERS);
        host.Type(IDC_FILE_PATH, folder.File("codecs.hst"));
        host.Click(IDC_START_UPGRADE);
    }

private:
    CUpgradeCommandLineInfo m_cmdInfo;
};

class CClientDialogDriver {
public:
    static constexpr int STATUS_ID = IDC_CLIENT_STATUS;
    static constexpr int BUTTONS[] = {IDC_UPLOAD, IDC_DOWNLOAD};
    // The packet whose answer never comes once the transfer is under way: ACK 1.
    static constexpr unsigned WAITING_PACKET = 2;

    template <class THost>
    CTransferDialog& Open(THost& host) {
        return host.template Open<CClientDlg>();
    }

    template <class THost>
    void Start(THost& host, const CTempDir& folder) {
        host.Server().AddFile("remote.bin", PatternBytes(3000, 31));
        host.Type(IDC_REMOTE_HOST, "127.0.0.1");
        host.Type(IDC_REMOTE_FILE, "remote.bin");
        host.Type(IDC_DEST_DIR, folder.Path().string());
        host.Click(IDC_DOWNLOAD);
    }
};

template <class THostKit, class TDriver>
struct CContractCase {
    using Host = THostKit;
    using Driver = TDriver;
};

template <class TCase>
class TransferDialogContractTest : public testing::Test {
protected:
    using Driver = typename TCase::Driver;

    void OpenAndStart(unsigned nSilentFrom) {
        m_host.Server().AddRule({nSilentFrom, FakeReply::GoSilent});
        m_pDlg = &m_driver.Open(m_host);
        m_driver.Start(m_host, m_folder);
    }

    std::string StatusText() const { return m_host.StatusText(Driver::STATUS_ID); }
    // Every button that starts a transfer is enabled (true) or every one is disabled (false).
    bool ButtonsAre(bool bEnabled) const {
        for (const int nId : Driver::BUTTONS) {
            if (m_host.IsEnabled(nId) != bEnabled) {
                return false;
            }
        }
        return true;
    }

    CTempDir m_folder;
    // Before the host, whose dialog may read what the driver holds.
    Driver m_driver;
    typename TCase::Host m_host;
    CTransferDialog* m_pDlg = nullptr;
};

TYPED_TEST_SUITE_P(TransferDialogContractTest);

TYPED_TEST_P(TransferDialogContractTest, OnlyAFinalReportEnablesItsButtons) {
    this->OpenAndStart(1);
    ASSERT_TRUE(this->ButtonsAre(false));
    const std::string strBefore = this->StatusText();
    for (const TftpReportCode eCode :
         {TftpReportCode::StartingSession, TftpReportCode::TransferringData,
          TftpReportCode::ProgressTick}) {
        this->m_pDlg->OnTftpStatus(CTftpReport(eCode));
        EXPECT_TRUE(this->ButtonsAre(false)) << static_cast<int>(eCode);
    }
    this->m_pDlg->OnTftpStatus(CTftpReport(TftpReportCode::RemoteError, "done"));
    EXPECT_TRUE(this->ButtonsAre(true));
    EXPECT_EQ(this->StatusText(),
              strBefore + "Starting TFTP session\nTransferring data..\nRemote error: done\n");
}

TYPED_TEST_P(TransferDialogContractTest, ClosingDuringATransferEndsItWithoutAnotherReport) {
    using Driver = typename TypeParam::Driver;
    this->OpenAndStart(Driver::WAITING_PACKET);
    ASSERT_TRUE(this->m_host.RunUntil(
        [&] { return this->m_host.Server().Packets().size() == Driver::WAITING_PACKET; },
        TRANSFER_WAIT_MS));
    ASSERT_TRUE(this->StatusText().ends_with("Transferring data."));

    this->m_host.Close();
    const std::string strAtClose = this->StatusText();
    // Longer than the retransmission delay (5000 ms) and the progress period (3000 ms).
    this->m_host.RunFor(5600);
    EXPECT_EQ(this->StatusText(), strAtClose);
    // The server hears of the end once, so that it can drop the partial file, and of nothing else.
    ASSERT_EQ(this->m_host.Server().Packets().size(), Driver::WAITING_PACKET + 1);
    EXPECT_EQ(DescribeTftpPacket(this->m_host.Server().Packets().back().strBytes),
              "ERROR 0 Transfer cancelled");
    EXPECT_FALSE(this->m_host.IsOpen());
    EXPECT_EQ(this->m_host.EndResult(), ID_CANCEL);
    EXPECT_TRUE(this->ButtonsAre(false));
}

REGISTER_TYPED_TEST_SUITE_P(TransferDialogContractTest, OnlyAFinalReportEnablesItsButtons,
                            ClosingDuringATransferEndsItWithoutAnotherReport);
