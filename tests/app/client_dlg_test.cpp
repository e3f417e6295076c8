/*
 * Drives the client dialog through its controls against a TFTP server, and judges it by the status
 * box, the state of its buttons, the files written and what the server received. A test that
 * transfers sets the server's port before it opens the dialog, types into the fields and clicks,
 * then waits in the event loop until both buttons are enabled again. The fixture records the
 * buttons' state at every change of the status text, which shows whether they came back too early.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/client_dlg.h"
#include "app/qt/qt_dialog.h"
#include "app/resource.h"
#include "tests/app/dialog_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"

namespace {

// The status box text of a transfer that went well; the dots of a slow one are allowed.
QRegularExpression CompletedPattern(const QString& strPort, const QString& strFinal) {
    // Anchored at both ends, so a line too many or too few fails the match. The first dot after
    // "data" is required and further ones are optional. The fixed texts are escaped because their
    // dots would otherwise match any character; the port goes in as it is and must be digits.
    return QRegularExpression(
        QStringLiteral("^") +
        QRegularExpression::escape(
            QStringLiteral("Starting TFTP session\nConnected to IP 127.0.0.1, socket ")) +
        strPort + QRegularExpression::escape(QStringLiteral(".\nTransferring data.")) +
        QStringLiteral("\\.*\n") + QRegularExpression::escape(strFinal) + QStringLiteral("$"));
}

class ClientDlgTest : public testing::Test {
protected:
    // May be called again in one test: the assignment destroys the dialog before, and the new one
    // starts with fresh controls. A failed ASSERT leaves this method alone, not the test that
    // called it. The status box is watched after the dialog is shown, so text set while it is
    // built is not recorded.
    void Open() {
        m_pDlg = std::make_unique<CQtDialog<CClientDlg>>();
        ASSERT_TRUE(ShowAndActivate(*m_pDlg));
        QObject::connect(StatusBoxOf(*m_pDlg, IDC_CLIENT_STATUS), &QPlainTextEdit::textChanged,
                         m_pDlg.get(), [this] { m_vecButtonStates.push_back(Ready()); });
    }

    QString StatusText() const { return StatusBoxOf(*m_pDlg, IDC_CLIENT_STATUS)->toPlainText(); }
    bool Enabled(int nId) const { return ButtonOf(*m_pDlg, nId)->isEnabled(); }
    bool Ready() const { return Enabled(IDC_UPLOAD) && Enabled(IDC_DOWNLOAD); }
    // Not the opposite of Ready: with one button enabled and the other disabled, both are false.
    bool Busy() const { return !Enabled(IDC_UPLOAD) && !Enabled(IDC_DOWNLOAD); }
    // Returns at once when the buttons are still enabled, so several tests check Busy right after
    // the click; otherwise a click that started nothing would look like a finished transfer.
    bool WaitUntilReady() const {
        return QTest::qWaitFor([this] { return Ready(); }, TRANSFER_WAIT_MS);
    }
    void Type(int nId, const std::string& strText) const {
        TypeInto(*m_pDlg, nId, QString::fromStdString(strText));
    }
    void Click(int nId) const { ClickControl(*m_pDlg, nId); }
    // Neither button came back before the final report.
    bool BusyUntilFinal() const {
        // An empty record counts as a failure, since it would prove nothing. The final report is a
        // change of text too, so the buttons must still be off when it is written.
        return !m_vecButtonStates.empty() &&
               std::count(m_vecButtonStates.begin(), m_vecButtonStates.end(), true) == 0;
    }

    std::string PathOf(const char* pszName) const { return (m_folder / pszName).string(); }

    // Declared before the dialog and so destroyed after it: the folder outlives whatever the
    // dialog does in its destructor.
    CTempDir m_folder;
    std::unique_ptr<CQtDialog<CClientDlg>> m_pDlg;
    std::vector<bool> m_vecButtonStates;
};

TEST_F(ClientDlgTest, IsBuiltFromTemplate102) {
    Open();
    ExpectBuiltFromTemplate(*m_pDlg, ClientDialogTemplate());
}

TEST_F(ClientDlgTest, StartsEmptyWithBinaryCheckedAndNoPackaging) {
    Open();
    for (const int nId : {IDC_LOCAL_FILE, IDC_REMOTE_HOST, IDC_REMOTE_FILE, IDC_DEST_DIR}) {
        EXPECT_TRUE(LineEditOf(*m_pDlg, nId)->text().isEmpty()) << nId;
    }
    EXPECT_TRUE(ButtonOf(*m_pDlg, IDC_BINARY)->isChecked());
    EXPECT_FALSE(ButtonOf(*m_pDlg, IDC_ASCII)->isChecked());
    EXPECT_FALSE(ButtonOf(*m_pDlg, IDC_PACKAGE)->isChecked());
    EXPECT_TRUE(Ready());
    EXPECT_FALSE(m_pDlg->windowIcon().isNull());

    // Binary and ASCII exclude each other.
    Click(IDC_ASCII);
    EXPECT_TRUE(ButtonOf(*m_pDlg, IDC_ASCII)->isChecked());
    EXPECT_FALSE(ButtonOf(*m_pDlg, IDC_BINARY)->isChecked());
}

TEST_F(ClientDlgTest, ChecksRefuseAMissingFileOrDestination) {
    CQtFakeServer server;
    const CScopedServerPort port(server->Port());
    Open();
    Type(IDC_REMOTE_HOST, "127.0.0.1");
    Type(IDC_REMOTE_FILE, "remote.bin");
    struct CCase {
        int nField;
        std::string strValue;
        int nButton;
        const char* pszText;
    };
    // A folder given as the local file is refused like a missing one. The box is not cleared
    // between attempts, so the expected text grows by a line for each case.
    const CCase CASES[] = {
        {IDC_LOCAL_FILE, "", IDC_UPLOAD, "File not found\n"},
        {IDC_LOCAL_FILE, m_folder.Path().string(), IDC_UPLOAD, "File not found\n"},
        {IDC_LOCAL_FILE, PathOf("missing.bin"), IDC_UPLOAD, "File not found\n"},
        {IDC_DEST_DIR, "", IDC_DOWNLOAD, "Target directory does not exist.\n"},
        {IDC_DEST_DIR, PathOf("missing"), IDC_DOWNLOAD, "Target directory does not exist.\n"},
    };
    QString strExpected;
    for (const CCase& test : CASES) {
        Type(test.nField, test.strValue);
        Click(test.nButton);
        strExpected += test.pszText;
        EXPECT_EQ(StatusText(), strExpected) << test.strValue;
        EXPECT_TRUE(Ready()) << test.strValue;
    }
    // Runs the event loop for a moment so that a packet sent by mistake has time to arrive.
    QTest::qWait(50);
    EXPECT_TRUE(server->Packets().empty());
}

TEST_F(ClientDlgTest, DownloadIntoAnExistingFileNameIsStarted) {
    CQtFakeServer server;
    server->AddFile("remote.bin", PatternBytes(100, 31));
    const CScopedServerPort port(server->Port());
    Open();
    // The destination check asks that the name exists, not that it is a folder, so this plain file
    // passes and the request goes out. How the transfer ends is left open; the test wants the
    // buttons back.
    WriteFileBytes(m_folder / "not-a-folder", "x");
    Type(IDC_REMOTE_HOST, "127.0.0.1");
    Type(IDC_REMOTE_FILE, "remote.bin");
    Type(IDC_DEST_DIR, PathOf("not-a-folder"));
    Click(IDC_DOWNLOAD);
    EXPECT_TRUE(Busy());
    ASSERT_TRUE(WaitUntilReady());
    ASSERT_FALSE(server->Packets().empty());
    EXPECT_EQ(DescribeTftpPacket(server->Packets().front().strBytes), "RRQ remote.bin octet");
    EXPECT_TRUE(BusyUntilFinal());
}

TEST_F(ClientDlgTest, PlainUploadSendsTheFileUnchangedUnderItsOwnName) {
    CQtFakeServer server;
    const CScopedServerPort port(server->Port());
    Open();
    // 1300 bytes are two full TFTP blocks of 512 and a last one of 276, so the transfer covers
    // both a full and a short block.
    const std::string strContents = PatternBytes(1300, 31);
    WriteFileBytes(m_folder / "name.bin", strContents);
    Type(IDC_REMOTE_HOST, "127.0.0.1");
    Type(IDC_LOCAL_FILE, PathOf("name.bin"));
    Click(IDC_UPLOAD);
    EXPECT_TRUE(Busy());
    ASSERT_TRUE(WaitUntilReady());

    // No remote name was typed: it comes from the last part of the local path.
    EXPECT_EQ(server->Uploaded("name.bin"), strContents);
    EXPECT_TRUE(CompletedPattern(QString::number(server->TransferPort()),
                                 "File upload complete. Bytes sent: 1300\n")
                    .match(StatusText())
                    .hasMatch())
        << StatusText().toStdString();
    EXPECT_TRUE(BusyUntilFinal());
}

// The pressed button is disabled at once, and the focus must not fall on the next field with its
// text selected, where the next key would replace the host's address.
TEST_F(ClientDlgTest, FocusGoesToTheStatusBoxSoTheNextKeyChangesNoField) {
    CQtFakeServer server;
    server->AddFile("remote.bin", "abc");
    const CScopedServerPort port(server->Port());
    Open();
    WriteFileBytes(m_folder / "name.bin", PatternBytes(1300, 31));
    Type(IDC_REMOTE_HOST, "127.0.0.1");
    Type(IDC_LOCAL_FILE, PathOf("name.bin"));
    Type(IDC_REMOTE_FILE, "remote.bin");
    Type(IDC_DEST_DIR, m_folder.Path().string());
    for (const int nButton : {IDC_UPLOAD, IDC_DOWNLOAD}) {
        SCOPED_TRACE(nButton);
        Click(nButton);
        // Focus and key are checked before the wait, while the transfer is still under way and the
        // pressed button is disabled.
        EXPECT_EQ(QApplication::focusWidget(), StatusBoxOf(*m_pDlg, IDC_CLIENT_STATUS));
        QTest::keyClicks(QApplication::focusWidget(), "x");
        EXPECT_EQ(LineEditOf(*m_pDlg, IDC_REMOTE_HOST)->text(), "127.0.0.1");
        ASSERT_TRUE(WaitUntilReady());
    }
    EXPECT_EQ(LineEditOf(*m_pDlg, IDC_LOCAL_FILE)->text().toStdString(), PathOf("name.bin"));
    EXPECT_EQ(ReadFileBytes(m_folder / "remote.bin"), "abc");
}

struct CPackageCase {
    const char* pszLocalName;
    const char* pszImageName;
    const char* pszRemoteName;
};

TEST_F(ClientDlgTest, PackagedUploadSendsTheImageUnderTheNameOfTheKindOfTheExtension) {
    // An extension without a name of its own, such as img, is sent under the name for bin. The
    // image is written next to the source, with ~~~ in place of the extension.
    const CPackageCase CASES[] = {
        {"codecs.hst", "codecs.~~~", "ACBIN.HST"},
        {"stack.PDL", "stack.~~~", "H323.PDL"},
        {"main.bin", "main.~~~", "GATEFIRM.BIN"},
        {"firmware.img", "firmware.~~~", "GATEFIRM.BIN"},
    };
    for (const CPackageCase& test : CASES) {
        SCOPED_TRACE(test.pszLocalName);
        CQtFakeServer server;
        const CScopedServerPort port(server->Port());
        Open();
        WriteFileBytes(m_folder / test.pszLocalName, PatternBytes(1000, 31));
        Type(IDC_REMOTE_HOST, "127.0.0.1");
        Type(IDC_LOCAL_FILE, PathOf(test.pszLocalName));
        // Open built a new dialog with the box unchecked, so one click checks it in every case.
        Click(IDC_PACKAGE);
        Click(IDC_UPLOAD);
        ASSERT_TRUE(WaitUntilReady());

        const std::string strImage = ReadFileBytes(m_folder / test.pszImageName);
        EXPECT_GT(strImage.size(), 512U);
        EXPECT_EQ(server->Uploaded(test.pszRemoteName), strImage);
        EXPECT_TRUE(
            StatusText().startsWith("Compressing VOIP bin file. \nStarting TFTP session\n"));
        // The count is the image's size, not the 1000 bytes of the source.
        EXPECT_TRUE(StatusText().endsWith(
            QStringLiteral("File upload complete. Bytes sent: %1\n").arg(strImage.size())));
    }
}

TEST_F(ClientDlgTest, DownloadWritesTheRemoteFileIntoTheDestinationFolder) {
    CQtFakeServer server;
    const std::string strContents = PatternBytes(1000, 31);
    server->AddFile("remote.bin", strContents);
    const CScopedServerPort port(server->Port());
    Open();
    Type(IDC_REMOTE_HOST, "127.0.0.1");
    Type(IDC_REMOTE_FILE, "remote.bin");
    Type(IDC_DEST_DIR, m_folder.Path().string());
    Click(IDC_DOWNLOAD);
    EXPECT_TRUE(Busy());
    ASSERT_TRUE(WaitUntilReady());

    EXPECT_EQ(ReadFileBytes(m_folder / "remote.bin"), strContents);
    EXPECT_TRUE(CompletedPattern(QString::number(server->TransferPort()),
                                 "File download complete. Bytes received: 1000.\n")
                    .match(StatusText())
                    .hasMatch())
        << StatusText().toStdString();
    EXPECT_TRUE(BusyUntilFinal());
}

TEST_F(ClientDlgTest, UploadAndDownloadRoundTripOnARealServer) {
    CTftpdServer server;
    START_TFTPD_OR_SKIP(server);
    const CScopedServerPort port(server.Port());
    Open();
    const std::string strContents = PatternBytes(5000, 31);
    WriteFileBytes(m_folder / "round.bin", strContents);
    Type(IDC_REMOTE_HOST, "127.0.0.1");
    Type(IDC_LOCAL_FILE, PathOf("round.bin"));
    Click(IDC_UPLOAD);
    ASSERT_TRUE(WaitUntilReady());
    EXPECT_EQ(ReadFileBytes(server.PathOf("round.bin")), strContents);

    // A second folder, because the upload's source of the same name lies in the first and would
    // pass for a downloaded file.
    CTempDir destination;
    Type(IDC_REMOTE_FILE, "round.bin");
    Type(IDC_DEST_DIR, destination.Path().string());
    Click(IDC_DOWNLOAD);
    ASSERT_TRUE(WaitUntilReady());
    EXPECT_EQ(ReadFileBytes(destination / "round.bin"), strContents);
    EXPECT_TRUE(StatusText().endsWith("File download complete. Bytes received: 5000.\n"))
        << StatusText().toStdString();
}

TEST_F(ClientDlgTest, EnterInAFieldEndsAsOkAndEscAsCancel) {
    Open();
    Type(IDC_REMOTE_HOST, "127.0.0.1");
    QTest::keyClick(m_pDlg->Control(IDC_REMOTE_HOST), Qt::Key_Return);
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);

    Open();
    QTest::keyClick(m_pDlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->result(), QDialog::Rejected);
}

}  // namespace
