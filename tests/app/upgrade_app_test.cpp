/*
 * Runs the program's start-up with real Qt dialogs and checks which windows appear, in what order
 * and with what text. InitInstance does not return while a modal dialog is open, so a
 * CModalRecorder has to exist before the call: its timer goes on firing in the dialog's event
 * loop, notes what is shown and ends it. The tests then compare the recorded list. Command-line
 * data in theApp outlives a single run, so it is reset between runs. The address prompt is also
 * tested directly, without start-up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "app/qt/qt_address_dlg.h"
#include "app/qt/qt_dialog.h"
#include "app/qt/qt_upgrade_app.h"
#include "app/resource.h"
#include "app/upgrade_dlg.h"

namespace {

// A network layer in which no socket can be made.
class CNoSocketApi final : public ISocketApi {
public:
    SocketHandle Open() override { return INVALID_SOCKET_HANDLE; }
    long SendTo(SocketHandle, const void*, std::size_t, const CIpv4Endpoint&) override {
        return -1;
    }
    long RecvFrom(SocketHandle, void*, std::size_t, CIpv4Endpoint&) override { return -1; }
    void Close(SocketHandle) override {}
    std::uint32_t RouteMtu(std::uint32_t) override { return 0; }
    int LastError() const override { return EAFNOSUPPORT; }
};

// Ends every modal dialog that start-up opens, after noting what it showed.
class CModalRecorder {
public:
    // Types this into the address prompt and presses OK while it is enabled; empty: Cancel.
    QString strAddressToType;

    // One entry for each dialog seen. The address prompt and the upgrade dialog both have
    // bMessageBox false; the title and text tell them apart.
    struct CSeen {
        bool bMessageBox;
        QString strTitle;
        QString strText;  // the message, or the address that the upgrade dialog shows
    };

    CModalRecorder() {
        // The timer is a member, so the connection that captures this ends together with the
        // recorder.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }
    const std::vector<CSeen>& Seen() const { return m_vecSeen; }

private:
    void Poll() {
        auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (pModal == nullptr || !pModal->isVisible()) {
            return;
        }
        if (auto* pPrompt = dynamic_cast<CQtAddressDlg*>(pModal)) {
            // Noted before it is answered, so the prompt stands ahead of the upgrade dialog that
            // follows it. AnswerPrompt ends the prompt itself; falling through to reject() could
            // turn an OK into a Cancel.
            m_vecSeen.push_back({false, pPrompt->windowTitle(), "address prompt"});
            AnswerPrompt(pPrompt);
            return;
        }
        if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
            m_vecSeen.push_back({true, pBox->windowTitle(), pBox->text()});
        } else if (auto* pDlg = dynamic_cast<CQtDialog<CUpgradeDlg>*>(pModal)) {
            // The dialog is a class template, which cannot carry Q_OBJECT, so it is recognised by
            // dynamic_cast rather than qobject_cast.
            m_vecSeen.push_back({false, pDlg->windowTitle(),
                                 qobject_cast<QLabel*>(pDlg->Control(IDC_GATEWAY_IP))->text()});
        }
        // Also reached for a dialog of another kind, which is ended without an entry so that
        // start-up does not hang; the count of entries then shows the difference.
        pModal->reject();
    }

    void AnswerPrompt(CQtAddressDlg* pPrompt) {
        auto* pOk = pPrompt->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        if (strAddressToType.isEmpty()) {
            pPrompt->reject();
            return;
        }
        auto* pEdit = pPrompt->findChild<QLineEdit*>();
        // Each character is typed; OK stays disabled until the address is whole.
        for (const QChar cTyped : strAddressToType) {
            EXPECT_FALSE(pOk->isEnabled()) << pEdit->text().toStdString();
            QTest::keyClicks(pEdit, QString(cTyped));
        }
        EXPECT_TRUE(pOk->isEnabled());
        QTest::mouseClick(pOk, Qt::LeftButton);
    }

    QTimer m_timer;
    std::vector<CSeen> m_vecSeen;
};

class UpgradeAppTest : public testing::Test {
protected:
    // Keeps an address given in one test from reaching the next through theApp.
    void TearDown() override { theApp.m_cmdInfo = CUpgradeCommandLineInfo(); }
};

TEST_F(UpgradeAppTest, WithoutSocketsShowsString103AndOpensNoDialog) {
    CQtUpgradeApp app;
    const char* ARGV[] = {"voipupgrade", "-H", "10.0.0.5"};
    app.SetCommandLine(3, ARGV);
    CNoSocketApi sockets;
    CModalRecorder recorder;
    EXPECT_FALSE(app.InitInstance(sockets));
    ASSERT_EQ(recorder.Seen().size(), 1U);
    EXPECT_TRUE(recorder.Seen()[0].bMessageBox);
    EXPECT_EQ(recorder.Seen()[0].strText, "Windows sockets initialization failed.");
    EXPECT_EQ(recorder.Seen()[0].strTitle, QApplication::applicationName());
    // -H was on the command line, yet the flag is still false: InitInstance gave up over the
    // sockets before the parameters took effect.
    EXPECT_FALSE(app.m_cmdInfo.m_bGatewayIPGiven);
}

TEST_F(UpgradeAppTest, RunsTheUpgradeDialogWithTheAddressOfTheCommandLine) {
    struct CCase {
        std::vector<const char*> vecArgv;
        const char* pszShown;
    };
    // Parameters that Qt would take for its own options reach the reader too.
    const CCase CASES[] = {
        {{"voipupgrade", "-H", "10.0.0.5"}, "10.0.0.5"},
        {{"voipupgrade", "-style", "fusion", "-H", "-reverse"}, "reverse"},
        {{"voipupgrade", "-H"}, ""},
    };
    // The reader skips -style and its value, and takes whatever follows -H as the address, less a
    // leading dash: "-reverse" shows as "reverse". A bare -H leaves the address empty but still
    // goes straight to the upgrade dialog, with no prompt.
    for (const CCase& test : CASES) {
        // Without this reset the last case could show the address left by the one before it.
        theApp.m_cmdInfo = CUpgradeCommandLineInfo();
        theApp.SetCommandLine(static_cast<int>(test.vecArgv.size()), test.vecArgv.data());
        CModalRecorder recorder;
        // False is also the result of a normal run, so only the recorder's list tells the outcomes
        // apart.
        EXPECT_FALSE(theApp.InitInstance());
        ASSERT_EQ(recorder.Seen().size(), 1U);
        EXPECT_FALSE(recorder.Seen()[0].bMessageBox);
        EXPECT_EQ(recorder.Seen()[0].strTitle, "VOIP Upgrade");
        EXPECT_EQ(recorder.Seen()[0].strText, test.pszShown);
    }
}

// Started from a menu, without -H: the address is asked for first, and OK is offered only for a
// whole dotted IPv4 address; Cancel ends the program without the upgrade dialog.
TEST_F(UpgradeAppTest, WithoutAnAddressAsksForOneFirst) {
    const char* ARGV[] = {"voipupgrade"};
    // The empty string makes the recorder press Cancel, which must leave one entry; the address
    // makes it press OK, which must leave two, the second showing what was typed.
    for (const char* pszTyped : {"", "10.0.0.5"}) {
        theApp.m_cmdInfo = CUpgradeCommandLineInfo();
        theApp.SetCommandLine(1, ARGV);
        CModalRecorder recorder;
        recorder.strAddressToType = pszTyped;
        EXPECT_FALSE(theApp.InitInstance());
        ASSERT_GE(recorder.Seen().size(), 1U);
        EXPECT_EQ(recorder.Seen()[0].strText, "address prompt");
        if (*pszTyped == '\0') {
            EXPECT_EQ(recorder.Seen().size(), 1U);
            continue;
        }
        ASSERT_EQ(recorder.Seen().size(), 2U);
        EXPECT_EQ(recorder.Seen()[1].strTitle, "VOIP Upgrade");
        EXPECT_EQ(recorder.Seen()[1].strText, pszTyped);
    }
}

TEST(AddressDlgTest, OffersOkOnlyForADottedIPv4Address) {
    const std::pair<const char*, bool> CASES[] = {
        {"192.168.0.10", true},
        {" 10.0.0.1 ", true},
        {"255.255.255.255", true},
        {"", false},
        {"10.0.0", false},
        {"10.0.0.256", false},
        {"gateway", false},
        {"10.0.0.1.2", false},
        {"::1", false},
    };
    CQtAddressDlg dlg;
    auto* pOk = dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // One dialog serves all the cases, so OK must also go back to disabled when an empty text
    // follows 255.255.255.255. Blanks around an address are accepted.
    for (const auto& [pszText, bAccepted] : CASES) {
        dlg.findChild<QLineEdit*>()->setText(pszText);
        EXPECT_EQ(pOk->isEnabled(), bAccepted) << pszText;
    }
}

}  // namespace
