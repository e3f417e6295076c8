/*
 * Drives the upgrade dialog through its real Qt controls and compares the status box, the path
 * box, the Start Upgrade button and the dialog's result with what an operator should see. A test
 * opens the dialog from command-line parameters, types a path, clicks controls and then runs the
 * event loop until the button is enabled again, which marks the end of an upgrade. Uploads go to a
 * fake server, whose received bytes are compared, or to a real tftpd. The server and its port have
 * to be set up before the dialog is opened. Files live in a temporary folder belonging to each
 * test.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/qt/qt_dialog.h"
#include "app/resource.h"
#include "app/upgrade_dlg.h"
#include "tests/app/dialog_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"

namespace {

// Bytes that stand before the file's own contents in an uploaded image: 1000 bytes of codecs
// arrive as 1512.
constexpr int IMAGE_HEADER_SIZE = 512;

// The status box text of a normal upgrade: the dots of a slow transfer are allowed after
// "Transferring data.", nothing else varies.
QRegularExpression CompletedUpgradePattern(const QString& strPort, const QString& strBytes) {
    // The fixed texts are escaped because they contain dots, but strPort and strBytes go in as
    // they are, so a caller may pass a pattern such as \d+ for a port it cannot know. The anchors
    // make extra or missing reports fail the match.
    return QRegularExpression(
        QStringLiteral("^") +
        QRegularExpression::escape(QStringLiteral("Compressing VOIP bin file. \nStarting TFTP "
                                                  "session\nConnected to IP 127.0.0.1, socket ")) +
        strPort + QRegularExpression::escape(QStringLiteral(".\nTransferring data.")) +
        QStringLiteral("\\.*") +
        QRegularExpression::escape(QStringLiteral("\nFile upload complete. Bytes sent: ")) +
        strBytes + QStringLiteral("\n$"));
}

// Holds one dialog at a time together with the parameters it was opened from. A test may call Open
// repeatedly; each call replaces the dialog, which is how the loops below get a fresh one after
// the previous one has ended.
class UpgradeDlgTest : public testing::Test {
protected:
    // Opens the dialog as start-up does, after reading these parameters from the command line.
    void Open(std::vector<const char*> vecParams) {
        // Clears what an earlier Open of the same test parsed, so that a round without -H does not
        // inherit the previous address.
        m_cmdInfo = CUpgradeCommandLineInfo();
        // Takes the place of argv[0], the program's name, so the parameters begin at index 1 as on
        // a real command line.
        vecParams.insert(vecParams.begin(), "voipupgrade");
        ParseCommandLine(m_cmdInfo, static_cast<int>(vecParams.size()), vecParams.data());
        m_pDlg = std::make_unique<CQtDialog<CUpgradeDlg>>(m_cmdInfo);
        // A failed ASSERT leaves only the function it stands in, and it needs that function to
        // return void, which is why Open returns nothing.
        ASSERT_TRUE(ShowAndActivate(*m_pDlg));
    }

    // Line ends read back as a single \n, although the reports are appended with \r\n; expected
    // texts are therefore written with \n.
    QString StatusText() const { return StatusBoxOf(*m_pDlg, IDC_UPGRADE_STATUS)->toPlainText(); }
    QString PathText() const { return LineEditOf(*m_pDlg, IDC_FILE_PATH)->text(); }
    bool StartEnabled() const { return ButtonOf(*m_pDlg, IDC_START_UPGRADE)->isEnabled(); }
    // Runs the event loop while it waits, so the transfer can go on. Returns false if the button
    // is still disabled after TRANSFER_WAIT_MS.
    bool WaitUntilStartEnabled() const {
        return QTest::qWaitFor([this] { return StartEnabled(); }, TRANSFER_WAIT_MS);
    }
    void Click(int nId) const { ClickControl(*m_pDlg, nId); }
    // Changes only the text in the box. The path the dialog itself keeps stays as it was until
    // Start Upgrade exchanges it.
    void TypePath(const std::string& strPath) const {
        TypeInto(*m_pDlg, IDC_FILE_PATH, QString::fromStdString(strPath));
    }

    // The state of "Start Upgrade" each time the status box changes.
    void RecordStartStateOnEachReport() {
        // The dialog is the context object of the connection, so the connection goes away with it.
        // Call this after Open and before the click whose reports are to be recorded; a later Open
        // needs a new call.
        QObject::connect(StatusBoxOf(*m_pDlg, IDC_UPGRADE_STATUS), &QPlainTextEdit::textChanged,
                         m_pDlg.get(), [this] { m_vecStartStates.push_back(StartEnabled()); });
    }
    const std::vector<bool>& StartStates() const { return m_vecStartStates; }

    // Creates the file in the test's folder and returns the same bytes for later comparison.
    std::string WriteFile(const char* pszName, std::size_t uSize) const {
        std::string strContents;
        for (std::size_t i = 0; i < uSize; ++i) {
            // Repeats every 26 bytes and is reproducible: indexes 0 to 4 give a, h, o, v, c, since
            // 4 * 7 % 26 is 2.
            strContents += static_cast<char>('a' + i * 7 % 26);
        }
        WriteFileBytes(m_folder / pszName, strContents);
        return strContents;
    }
    std::string PathOf(const char* pszName) const { return (m_folder / pszName).string(); }

    // Declared first and so destroyed last: the dialog is gone before the folder it may still have
    // files in.
    CTempDir m_folder;
    // Before the dialog, which reads it.
    CUpgradeCommandLineInfo m_cmdInfo;
    std::unique_ptr<CQtDialog<CUpgradeDlg>> m_pDlg;
    std::vector<bool> m_vecStartStates;
};

TEST_F(UpgradeDlgTest, IsBuiltFromTemplate131) {
    Open({"-H", "10.0.0.5"});
    ExpectBuiltFromTemplate(*m_pDlg, UpgradeDialogTemplate());
}

TEST_F(UpgradeDlgTest, StartsOnFirmwareShowingTheAddressOfTheCommandLine) {
    // Covers the option in both spellings, an address containing markup, which must come back
    // unchanged, and both ways of having no address: no option at all and an option without its
    // value.
    const std::pair<std::vector<const char*>, QString> CASES[] = {
        {{"-H", "10.0.0.5"}, "10.0.0.5"},
        {{"/h", "<b>gw</b>"}, "<b>gw</b>"},
        {{}, ""},
        {{"-H"}, ""},
    };
    for (const auto& [vecParams, strShown] : CASES) {
        Open(vecParams);
        EXPECT_EQ(qobject_cast<QLabel*>(m_pDlg->Control(IDC_GATEWAY_IP))->text(), strShown);
        EXPECT_TRUE(ButtonOf(*m_pDlg, IDC_FIRMWARE)->isChecked());
        EXPECT_FALSE(ButtonOf(*m_pDlg, IDC_VOICE_CODERS)->isChecked());
        EXPECT_FALSE(ButtonOf(*m_pDlg, IDC_H323_STACK)->isChecked());
        EXPECT_EQ(m_pDlg->FileType(), UpgradeFileType::Firmware);
        EXPECT_TRUE(PathText().isEmpty());
        EXPECT_TRUE(StatusText().isEmpty());
        EXPECT_TRUE(StartEnabled());
        const QList<QSize> sizes = m_pDlg->windowIcon().availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(32, 32)));
        EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    }
}

TEST_F(UpgradeDlgTest, StartUpgradeRefusesWhatCannotBeOpened) {
    CQtFakeServer server;
    const CScopedServerPort port(server->Port());
    Open({"-H", "127.0.0.1"});
    // An empty path, a folder and a missing file all have to be refused with the same report.
    const std::string CASES[] = {"", m_folder.Path().string(), PathOf("missing.bin")};
    QString strExpected;
    for (const std::string& strPath : CASES) {
        TypePath(strPath);
        Click(IDC_START_UPGRADE);
        // The box keeps its earlier reports, so the expected text grows by one line per attempt:
        // after the third it holds three.
        strExpected += "File not found\n";
        EXPECT_EQ(StatusText(), strExpected) << strPath;
        EXPECT_TRUE(StartEnabled()) << strPath;
    }
    // Gives a packet sent by mistake time to arrive; without the wait, the check for no packets
    // could pass too early.
    QTest::qWait(50);
    EXPECT_TRUE(server->Packets().empty());
}

TEST_F(UpgradeDlgTest, CompleteUpgradeOnTheFakeServer) {
    CQtFakeServer server;
    const CScopedServerPort port(server->Port());
    Open({"-H", "127.0.0.1"});
    const std::string strContents = WriteFile("codecs.hst", 1000);
    Click(IDC_VOICE_CODERS);
    TypePath(PathOf("codecs.hst"));
    // Starts only now, so that the recorded states belong to this upgrade alone.
    RecordStartStateOnEachReport();

    Click(IDC_START_UPGRADE);
    EXPECT_FALSE(StartEnabled());
    ASSERT_TRUE(WaitUntilStartEnabled());

    // 1512 is the 512-byte header plus the 1000 bytes of the file.
    EXPECT_TRUE(CompletedUpgradePattern(QString::number(server->TransferPort()), "1512")
                    .match(StatusText())
                    .hasMatch())
        << StatusText().toStdString();
    // Compares with a list of the same length holding only false: the button was disabled at every
    // report, the last included, so it is enabled only after the final text is in the box.
    EXPECT_EQ(StartStates(), std::vector<bool>(StartStates().size(), false));
    // A completed upgrade writes five lines. The lower bound also keeps the comparison above from
    // passing on an empty list.
    EXPECT_GE(StartStates().size(), 5U);
    const std::string strImage = server->Uploaded("ACBIN.HST");
    ASSERT_EQ(strImage.size(), 1512U);
    // After the header the codecs arrive byte for byte, in spite of the report about compressing.
    EXPECT_EQ(strImage.substr(IMAGE_HEADER_SIZE), strContents);
    // The operator's own file must be left as it was.
    EXPECT_EQ(ReadFileBytes(m_folder / "codecs.hst"), strContents);
}

TEST_F(UpgradeDlgTest, CompleteFirmwareUpgradeOnARealServer) {
    CTftpdServer server;
    START_TFTPD_OR_SKIP(server);
    const CScopedServerPort port(server.Port());
    Open({"-H", "127.0.0.1"});
    WriteFile("main.bin", 20000);
    TypePath(PathOf("main.bin"));

    Click(IDC_START_UPGRADE);
    EXPECT_FALSE(StartEnabled());
    ASSERT_TRUE(WaitUntilStartEnabled());

    // The size of a firmware image is not known beforehand, so it is taken from the prepared file,
    // which is still beside main.bin after the upload. The same bytes serve for the byte count in
    // the report and for the server's copy.
    const std::string strImage = ReadFileBytes(m_folder / "main.~~~");
    // The real server picks its transfer port itself, so any number is accepted here.
    EXPECT_TRUE(CompletedUpgradePattern("\\d+", QString::number(strImage.size()))
                    .match(StatusText())
                    .hasMatch())
        << StatusText().toStdString();
    EXPECT_EQ(ReadFileBytes(server.PathOf("GATEFIRM.BIN")), strImage);
}

// One way for an upgrade to fail. Without a rule the fake server is left to its normal behaviour
// and the failure comes from the parameters; %1 in the expected text stands for the transfer port.
struct CFailureCase {
    const char* pszName;
    std::vector<const char*> vecParams;
    std::optional<CFakeRule> rule;
    const char* pszExpected;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const CFailureCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

// Adds the parameter to the dialog fixture, so each failure case gets its own folder and dialog.
class UpgradeFailureTest : public UpgradeDlgTest,
                           public testing::WithParamInterface<CFailureCase> {};

TEST_P(UpgradeFailureTest, FinalReportOfAFailureEnablesStartUpgradeAgain) {
    const CFailureCase& test = GetParam();
    CQtFakeServer server;
    if (test.rule) {
        server->AddRule(*test.rule);
    }
    const CScopedServerPort port(server->Port());
    Open(test.vecParams);
    WriteFile("stack.pdl", 1500);
    Click(IDC_H323_STACK);
    TypePath(PathOf("stack.pdl"));
    RecordStartStateOnEachReport();

    Click(IDC_START_UPGRADE);
    ASSERT_TRUE(WaitUntilStartEnabled());

    // The port is read after the upgrade has ended. Only ErrorInTheMiddle contains %1; the
    // replacement leaves the other texts unchanged.
    const QString strPort = QString::number(server->TransferPort());
    EXPECT_EQ(StatusText(), QString::fromLatin1(test.pszExpected).replace("%1", strPort));
    // The report of the failure itself must also come while the button is still disabled.
    EXPECT_EQ(StartStates(), std::vector<bool>(StartStates().size(), false));
}

// The place of the error decides how many reports precede it. In reply to the request (rule 1) it
// comes before any "Connected" line; at rule 3 the connection and the start of the transfer have
// already been reported. The last two cases fail at sending the request, for lack of a usable
// address.
const CFailureCase FAILURE_CASES[] = {
    {"ErrorAnswersTheRequest",
     {"-H", "127.0.0.1"},
     CFakeRule{1, FakeReply::SendInstead, TftpError(2, "Access violation")},
     "Compressing VOIP bin file. \nStarting TFTP session\nRemote error: Access violation\n"},
    {"ErrorInTheMiddle",
     {"-H", "127.0.0.1"},
     CFakeRule{3, FakeReply::SendInstead, TftpError(3, "Disk full")},
     "Compressing VOIP bin file. \nStarting TFTP session\nConnected to IP 127.0.0.1, socket "
     "%1.\nTransferring data.\nRemote error: Disk full\n"},
    {"NoAddressGiven",
     {},
     std::nullopt,
     "Compressing VOIP bin file. \nStarting TFTP session\nUnable to send write request on "
     "socket.\n"},
    {"AddressNotDottedIPv4",
     {"-H", "gateway"},
     std::nullopt,
     "Compressing VOIP bin file. \nStarting TFTP session\nUnable to send write request on "
     "socket.\n"},
};

INSTANTIATE_TEST_SUITE_P(UpgradeFailures, UpgradeFailureTest, testing::ValuesIn(FAILURE_CASES),
                         [](const testing::TestParamInfo<CFailureCase>& info) {
                             // Becomes part of the test's name, so pszName must be unique and made
                             // of letters, digits and underscores only.
                             return std::string(info.param.pszName);
                         });

// A click into the box while a transfer runs moves the caret and may select text: the reports
// still come in at the end, in order, and the box scrolls on to show each one.
TEST_F(UpgradeDlgTest, StatusBoxAppendsAtTheEndWhateverTheCaretOrSelection) {
    Open({});
    m_pDlg->AppendStatusText(IDC_UPGRADE_STATUS, "first line\r\n");
    m_pDlg->AppendStatusText(IDC_UPGRADE_STATUS, "second\r\n");
    QPlainTextEdit* pBox = StatusBoxOf(*m_pDlg, IDC_UPGRADE_STATUS);
    QTest::mouseClick(pBox->viewport(), Qt::LeftButton);
    QTest::keyClick(pBox, Qt::Key_Home, Qt::ControlModifier);
    // Selects the five characters of "first". A report inserted at the caret would replace them.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(pBox, Qt::Key_Right, Qt::ShiftModifier);
    }
    m_pDlg->AppendStatusText(IDC_UPGRADE_STATUS, "1st");
    QTest::keyClick(pBox, Qt::Key_Home, Qt::ControlModifier);
    // The previous report had no line end, so this one has to join it as "1st!" although the caret
    // is at the top again.
    m_pDlg->AppendStatusText(IDC_UPGRADE_STATUS, "!\r\n");
    EXPECT_EQ(StatusText(), "first line\nsecond\n1st!\n");

    QTest::keyClick(pBox, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 40; ++i) {
        m_pDlg->AppendStatusText(IDC_UPGRADE_STATUS, "line\r\n");
    }
    EXPECT_TRUE(StatusText().endsWith("1st!\n" + QString("line\n").repeated(40)));
    // Proves that the 40 lines overflow the box; otherwise value and maximum could both be 0 and
    // the next check would say nothing.
    EXPECT_GT(pBox->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(pBox->verticalScrollBar()->value(), pBox->verticalScrollBar()->maximum());
}

// What the operator sees each time the status box is painted.
class CPaintWatch final : public QObject {
public:
    // A snapshot taken at one paint. The values are copied because the controls go on changing
    // afterwards.
    struct CSeen {
        QString strStatus;
        bool bStartEnabled;
        bool bBusyCursor;
    };

    CPaintWatch(QPlainTextEdit* pBox, QAbstractButton* pStart) : m_pBox(pBox), m_pStart(pStart) {
        // A text edit is painted through its viewport, so a filter on the box itself would miss
        // these events.
        pBox->viewport()->installEventFilter(this);
    }

    std::vector<CSeen> vecSeen;

protected:
    // Runs before the box handles the event; returning false lets the painting go ahead as usual.
    bool eventFilter(QObject* /*pWatched*/, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) {
            const QCursor* pCursor = QApplication::overrideCursor();
            vecSeen.push_back({m_pBox->toPlainText(), m_pStart->isEnabled(),
                               pCursor != nullptr && pCursor->shape() == Qt::WaitCursor});
        }
        return false;
    }

private:
    // Neither control is owned. The watch has to be gone before the dialog is, as it is when
    // declared after Open in a test.
    QPlainTextEdit* m_pBox;
    QAbstractButton* m_pStart;
};

// The image of a large file takes a while to prepare on the dialog's thread: before that work
// starts, the operator sees why the window is busy and that Start Upgrade is taken.
TEST_F(UpgradeDlgTest, PreparationShowsItsReportAndABusyCursorBeforeItRuns) {
    CQtFakeServer server;
    const CScopedServerPort port(server->Port());
    Open({"-H", "127.0.0.1"});
    WriteFile("main.bin", 200000);
    TypePath(PathOf("main.bin"));
    CPaintWatch watch(StatusBoxOf(*m_pDlg, IDC_UPGRADE_STATUS),
                      ButtonOf(*m_pDlg, IDC_START_UPGRADE));
    Click(IDC_START_UPGRADE);
    ASSERT_FALSE(watch.vecSeen.empty());
    // The watch was installed just before the click, so its first entry must already show the
    // report, the disabled button and the wait cursor together.
    const CPaintWatch::CSeen& first = watch.vecSeen.front();
    EXPECT_EQ(first.strStatus, "Compressing VOIP bin file. \n");
    EXPECT_FALSE(first.bStartEnabled);
    EXPECT_TRUE(first.bBusyCursor);
    // The busy cursor has to be lifted again by the time the click has been handled, without
    // waiting for the upgrade to end.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(WaitUntilStartEnabled());
    EXPECT_TRUE(StatusText().endsWith("File upload complete. Bytes sent: " +
                                      QString::number(server->Uploaded("GATEFIRM.BIN").size()) +
                                      "\n"))
        << StatusText().toStdString();
}

// The dialog keeps a path of its own beside the text in the box, and the two can differ. A case
// sets the first through pszExchanged, the second through pszTyped, then clicks nRadio and names
// the text expected in the box.
struct CTrimCase {
    const char* pszName;
    const char* pszExchanged;  // in the path box when "Start Upgrade" exchanged it
    const char* pszTyped;      // typed afterwards, or nullptr
    int nRadio;
    const char* pszShown;
    UpgradeFileType eType;
};

void PrintTo(const CTrimCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class RadioTrimTest : public UpgradeDlgTest, public testing::WithParamInterface<CTrimCase> {};

TEST_P(RadioTrimTest, RadioButtonKeepsOnlyTheFolderOfThePathAsLastExchanged) {
    const CTrimCase& test = GetParam();
    Open({"-H", "127.0.0.1"});
    TypePath(test.pszExchanged);
    // Clicked only to make the dialog take over the text in the box; the outcome of the upgrade
    // does not matter here.
    Click(IDC_START_UPGRADE);
    if (test.pszTyped != nullptr) {
        TypePath(test.pszTyped);
    }
    Click(test.nRadio);
    EXPECT_EQ(PathText(), test.pszShown);
    EXPECT_EQ(m_pDlg->FileType(), test.eType);
    EXPECT_TRUE(ButtonOf(*m_pDlg, test.nRadio)->isChecked());
}

// The kept path is cut after its last separator and put back in the box: /fw/main.bin gives /fw/,
// main.bin gives an empty text and /fw/ stays. With /a/b.bin kept and /d/c.bin typed, /a/ is
// shown. If the kept path is empty, nothing is written back and the typed text survives.
const CTrimCase TRIM_CASES[] = {
    {"FolderKept", "/fw/main.bin", nullptr, IDC_VOICE_CODERS, "/fw/", UpgradeFileType::VoiceCoders},
    {"NoSeparator", "main.bin", nullptr, IDC_H323_STACK, "", UpgradeFileType::H323Stack},
    {"EndsWithSeparator", "/fw/", nullptr, IDC_FIRMWARE, "/fw/", UpgradeFileType::Firmware},
    {"MemberEmptyTypedTextStays", "", "/typed/x.bin", IDC_VOICE_CODERS, "/typed/x.bin",
     UpgradeFileType::VoiceCoders},
    {"TypedOverIsLost", "/a/b.bin", "/d/c.bin", IDC_H323_STACK, "/a/", UpgradeFileType::H323Stack},
};

INSTANTIATE_TEST_SUITE_P(UpgradePaths, RadioTrimTest, testing::ValuesIn(TRIM_CASES),
                         [](const testing::TestParamInfo<CTrimCase>& info) {
                             return std::string(info.param.pszName);
                         });

TEST_F(UpgradeDlgTest, BrowsedPathTypedOverIsLostOnARadioButton) {
    Open({"-H", "127.0.0.1"});
    WriteFile("b.bin", 10);
    // Has to be registered before the click, because the click returns only once the modal file
    // dialog has been closed.
    RespondToNextModal([this](QWidget* pModal) { ChooseInFileDialog(pModal, PathOf("b.bin")); });
    Click(IDC_BROWSE);
    EXPECT_EQ(PathText().toStdString(), PathOf("b.bin"));
    TypePath("/d/c.bin");
    Click(IDC_VOICE_CODERS);
    // The chosen file became the dialog's kept path, so its folder replaces the typed /d/c.bin.
    EXPECT_EQ(PathText().toStdString(), m_folder.Path().string() + "/");
}

struct CFilterCase {
    int nRadio;
    const char* pszFilter;
};

TEST_F(UpgradeDlgTest, BrowseOffersOnlyTheFilterOfTheSelectedKindAndCancelChangesNothing) {
    Open({"-H", "127.0.0.1"});
    // Firmware is selected at the start and therefore comes last, so that each row really switches
    // the kind.
    const CFilterCase CASES[] = {
        {IDC_VOICE_CODERS, "hst files(*.hst)"},
        {IDC_H323_STACK, "pdl files(*.pdl)"},
        {IDC_FIRMWARE, "bin files(*.bin)"},
    };
    for (const CFilterCase& test : CASES) {
        Click(test.nRadio);
        TypePath("/typed/not/exchanged.bin");
        QStringList filters;
        RespondToNextModal([&filters](QWidget* pModal) {
            auto* pFileDialog = qobject_cast<QFileDialog*>(pModal);
            ASSERT_NE(pFileDialog, nullptr);
            filters = pFileDialog->nameFilters();
            // Lets the click on Browse return; filters is filled by then, so capturing it by
            // reference is enough.
            pFileDialog->reject();
        });
        Click(IDC_BROWSE);
        EXPECT_EQ(filters, QStringList{test.pszFilter});
        EXPECT_EQ(PathText(), "/typed/not/exchanged.bin");
    }
}

TEST_F(UpgradeDlgTest, BrowseAcceptsAnyNameAndShowsItsFullPath) {
    Open({"-H", "127.0.0.1"});
    WriteFile("existing.bin", 10);
    // The second file is never created: a name that does not exist must be accepted too.
    for (const char* pszName : {"existing.bin", "not-yet-there.bin"}) {
        RespondToNextModal(
            [this, pszName](QWidget* pModal) { ChooseInFileDialog(pModal, PathOf(pszName)); });
        Click(IDC_BROWSE);
        EXPECT_EQ(PathText().toStdString(), PathOf(pszName));
    }
}

TEST_F(UpgradeDlgTest, EnterInThePathBoxOrOnARadioButtonEndsTheDialogAsOk) {
    for (const int nFocus : {IDC_FILE_PATH, IDC_VOICE_CODERS}) {
        Open({"-H", "127.0.0.1"});
        if (nFocus == IDC_FILE_PATH) {
            TypePath("/fw/typed.bin");
        } else {
            Click(nFocus);
        }
        // The key goes to the control rather than the dialog, so the control's own handling of
        // Enter is part of the test.
        QTest::keyClick(m_pDlg->Control(nFocus), Qt::Key_Return);
        EXPECT_FALSE(m_pDlg->isVisible()) << nFocus;
        EXPECT_EQ(m_pDlg->result(), QDialog::Accepted) << nFocus;
    }
}

TEST_F(UpgradeDlgTest, EnterInTheStatusBoxDoesNotEndTheDialogAndOnAButtonPressesIt) {
    Open({"-H", "127.0.0.1"});
    QPlainTextEdit* pBox = StatusBoxOf(*m_pDlg, IDC_UPGRADE_STATUS);
    QTest::mouseClick(pBox->viewport(), Qt::LeftButton);
    QTest::keyClick(pBox, Qt::Key_Return);
    EXPECT_TRUE(m_pDlg->isVisible());

    bool bFileDialogSeen = false;
    RespondToNextModal([&bFileDialogSeen](QWidget* pModal) {
        bFileDialogSeen = qobject_cast<QFileDialog*>(pModal) != nullptr;
        // Closes whatever modal dialog came up, even one of the wrong kind, so that the test fails
        // at the check below instead of hanging.
        static_cast<QDialog*>(pModal)->reject();
    });
    QWidget* pBrowse = m_pDlg->Control(IDC_BROWSE);
    pBrowse->setFocus();
    QTest::keyClick(pBrowse, Qt::Key_Return);
    EXPECT_TRUE(bFileDialogSeen);
    EXPECT_TRUE(m_pDlg->isVisible());
}

TEST_F(UpgradeDlgTest, EscCancelAndCloseEndTheDialogAsCancel) {
    const std::function<void(CQtDialog<CUpgradeDlg>&)> ENDINGS[] = {
        [](CQtDialog<CUpgradeDlg>& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); },
        [](CQtDialog<CUpgradeDlg>& dlg) { ClickControl(dlg, ID_CANCEL); },
        [](CQtDialog<CUpgradeDlg>& dlg) { dlg.close(); },
    };
    for (const auto& fnEnd : ENDINGS) {
        // Each ending needs a fresh dialog, since the previous round has closed its own.
        Open({"-H", "127.0.0.1"});
        fnEnd(*m_pDlg);
        EXPECT_FALSE(m_pDlg->isVisible());
        EXPECT_EQ(m_pDlg->result(), QDialog::Rejected);
    }
}

// The image of a large firmware is made while the window goes on answering: Esc, Cancel or the
// close box in the middle of the compression ends the dialog at once, and the program's end that
// follows leaves no file of the preparation beside the firmware, nor sends anything.
TEST_F(UpgradeDlgTest, EndInTheMiddleOfAPreparationLeavesOnlyTheFirmware) {
    const std::function<void(CQtDialog<CUpgradeDlg>&)> ENDINGS[] = {
        [](CQtDialog<CUpgradeDlg>& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); },
        [](CQtDialog<CUpgradeDlg>& dlg) { ClickControl(dlg, ID_CANCEL); },
        [](CQtDialog<CUpgradeDlg>& dlg) { dlg.close(); },
    };
    CQtFakeServer server;
    const CScopedServerPort port(server->Port());
    // 48 MiB of noise keeps the compression busy long enough to be interrupted. It is written
    // once, and all three rounds use it.
    WriteFileBytes(m_folder / "fw.bin", NoiseBytes(48u * 1024u * 1024u, 3));
    // A file whose name begins with fw.CMP shows that compression is under way. Searching
    // backwards from position 0 can match only at the start, so fw.bin does not count.
    const auto fnCompressing = [this] {
        for (const std::string& strName : m_folder.Names()) {
            if (strName.rfind("fw.CMP", 0) == 0) {
                return true;
            }
        }
        return false;
    };
    for (const auto& fnEnd : ENDINGS) {
        Open({"-H", "127.0.0.1"});
        TypePath(PathOf("fw.bin"));
        Click(IDC_START_UPGRADE);
        ASSERT_TRUE(QTest::qWaitFor(fnCompressing, 60000));
        fnEnd(*m_pDlg);
        EXPECT_FALSE(m_pDlg->isVisible());
        EXPECT_EQ(m_pDlg->result(), QDialog::Rejected);
        // The first report is also the last: no TFTP session was started.
        EXPECT_EQ(StatusText(), "Compressing VOIP bin file. \n");
        // Stands for the end of the program. The folder is checked right afterwards, so the
        // destructor itself must have stopped the work and removed its files.
        m_pDlg.reset();
        EXPECT_EQ(m_folder.Names(), std::vector<std::string>({"fw.bin"}));
    }
    EXPECT_TRUE(server->Packets().empty());
}

}  // namespace
