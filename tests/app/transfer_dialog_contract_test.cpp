#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>
#include <vector>

#include "app/client_dlg.h"
#include "app/resource.h"
#include "app/upgrade_app.h"
#include "app/upgrade_dlg.h"
#include "tests/app/dialog_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

// What both dialogs promise as owners of a transfer, checked on each of them by one suite. A
// driver opens its dialog and starts a transfer against the fake server.

namespace {

class CUpgradeDialogDriver {
public:
    static constexpr int STATUS_ID = IDC_UPGRADE_STATUS;
    static constexpr int BUTTONS[] = {IDC_START_UPGRADE};
    // The packet whose answer never comes once the transfer is under way: DATA 2.
    static constexpr unsigned WAITING_PACKET = 3;

    ~CUpgradeDialogDriver() { theApp.m_cmdInfo = CUpgradeCommandLineInfo(); }

    CTransferDialog& Open() {
        const char* ARGS[] = {"voipupgrade", "-H", "127.0.0.1"};
        theApp.m_cmdInfo = CUpgradeCommandLineInfo();
        ParseCommandLine(theApp.m_cmdInfo, 3, ARGS);
        m_pDlg = std::make_unique<CUpgradeDlg>();
        return *m_pDlg;
    }

    void Start(CFakeTftpServer& /*server*/, const CTempDir& folder) {
        WriteFileBytes(folder / "codecs.hst", PatternBytes(2000, 31));
        ClickControl(*m_pDlg, IDC_VOICE_CODERS);
        TypeInto(*m_pDlg, IDC_FILE_PATH, QString::fromStdString(folder.File("codecs.hst")));
        ClickControl(*m_pDlg, IDC_START_UPGRADE);
    }

private:
    std::unique_ptr<CUpgradeDlg> m_pDlg;
};

class CClientDialogDriver {
public:
    static constexpr int STATUS_ID = IDC_CLIENT_STATUS;
    static constexpr int BUTTONS[] = {IDC_UPLOAD, IDC_DOWNLOAD};
    // The packet whose answer never comes once the transfer is under way: ACK 1.
    static constexpr unsigned WAITING_PACKET = 2;

    CTransferDialog& Open() {
        m_pDlg = std::make_unique<CClientDlg>();
        return *m_pDlg;
    }

    void Start(CFakeTftpServer& server, const CTempDir& folder) {
        server.AddFile("remote.bin", PatternBytes(3000, 31));
        TypeInto(*m_pDlg, IDC_REMOTE_HOST, "127.0.0.1");
        TypeInto(*m_pDlg, IDC_REMOTE_FILE, "remote.bin");
        TypeInto(*m_pDlg, IDC_DEST_DIR, QString::fromStdString(folder.Path().string()));
        ClickControl(*m_pDlg, IDC_DOWNLOAD);
    }

private:
    std::unique_ptr<CClientDlg> m_pDlg;
};

template <typename TDriver>
class TransferDialogTest : public testing::Test {
protected:
    void OpenAndStart(unsigned nSilentFrom) {
        m_server->AddRule({nSilentFrom, FakeReply::GoSilent});
        m_pDlg = &m_driver.Open();
        ASSERT_TRUE(ShowAndActivate(*m_pDlg));
        m_driver.Start(*m_server, m_folder);
    }

    QString StatusText() const { return StatusBoxOf(*m_pDlg, TDriver::STATUS_ID)->toPlainText(); }
    // Every button that starts a transfer is enabled (true) or every one is disabled (false).
    bool ButtonsAre(bool bEnabled) const {
        for (const int nId : TDriver::BUTTONS) {
            if (ButtonOf(*m_pDlg, nId)->isEnabled() != bEnabled) {
                return false;
            }
        }
        return true;
    }

    CTempDir m_folder;
    CQtFakeServer m_server;
    CScopedServerPort m_port{m_server->Port()};
    TDriver m_driver;
    CTransferDialog* m_pDlg = nullptr;
};

using Dialogs = testing::Types<CUpgradeDialogDriver, CClientDialogDriver>;
TYPED_TEST_SUITE(TransferDialogTest, Dialogs);

TYPED_TEST(TransferDialogTest, OnlyAFinalReportEnablesItsButtons) {
    this->OpenAndStart(1);
    ASSERT_TRUE(this->ButtonsAre(false));
    const QString strBefore = this->StatusText();
    for (const std::uint32_t wParam : {0U, 2U, 0xFFFFFFFFU}) {
        this->m_pDlg->OnTftpStatus(wParam, "progress\r\n", TftpOutcome::Pending);
        EXPECT_TRUE(this->ButtonsAre(false)) << wParam;
    }
    this->m_pDlg->OnTftpStatus(TFTP_STATUS_FINAL, "done\r\n", TftpOutcome::Failed);
    EXPECT_TRUE(this->ButtonsAre(true));
    EXPECT_EQ(this->StatusText(), strBefore + "progress\nprogress\nprogress\ndone\n");
}

TYPED_TEST(TransferDialogTest, ClosingDuringATransferEndsItWithoutAnotherReport) {
    this->OpenAndStart(TypeParam::WAITING_PACKET);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return this->m_server->Packets().size() == TypeParam::WAITING_PACKET; },
        TRANSFER_WAIT_MS));
    ASSERT_TRUE(this->StatusText().endsWith("Transferring data."));

    this->m_pDlg->close();
    const QString strAtClose = this->StatusText();
    // Longer than the retransmission delay (5000 ms) and the progress period (3000 ms).
    QTest::qWait(5600);
    EXPECT_EQ(this->StatusText(), strAtClose);
    // The server hears of the end once, so that it can drop the partial file, and of nothing else.
    ASSERT_EQ(this->m_server->Packets().size(), TypeParam::WAITING_PACKET + 1);
    EXPECT_EQ(DescribeTftpPacket(this->m_server->Packets().back().strBytes),
              "ERROR 0 Transfer cancelled");
    EXPECT_FALSE(this->m_pDlg->isVisible());
    EXPECT_EQ(this->m_pDlg->result(), QDialog::Rejected);
    EXPECT_TRUE(this->ButtonsAre(false));
}

}  // namespace
