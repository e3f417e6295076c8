/*
 * Types into, clicks and reads back the upgrade, client and address dialogs, then compares status
 * text, button states and the bytes a fake server received. A test of the first two opens its
 * dialog through the kit before it uses the host, and a started transfer finishes while the test
 * runs the kit with RunUntil. The address dialog needs no server, so its test joins host and
 * dialog by hand.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/address_dlg.h"
#include "app/client_dlg.h"
#include "app/resource.h"
#include "app/upgrade_dlg.h"
#include "image/upgrade_kinds.h"
#include "tests/app/fake_dialog_host.h"
#include "tests/app/fake_host_kit.h"
#include "tests/app/transfer_dialog_contract.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

// The dialogs' logic in a window without a toolkit, the engine and the fake server on virtual
// time.

namespace {

using FakeDialogs = testing::Types<CContractCase<CFakeHostKit, CUpgradeDialogDriver>,
                                   CContractCase<CFakeHostKit, CClientDialogDriver>>;
// Runs the shared transfer contract once for each driver, both on the same fake kit, so the two
// dialogs are held to the same rules.
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, TransferDialogContractTest, FakeDialogs);

class UpgradeDlgLogicTest : public testing::Test {
protected:
    // Sends the address through the program's own command-line parser and opens the dialog on the
    // result. The count passed to the parser must match the number of entries in ARGS.
    CUpgradeDlg& Open(const char* pszAddress = "127.0.0.1") {
        const char* ARGS[] = {"voipupgrade", "-H", pszAddress};
        ParseCommandLine(m_cmdInfo, 3, ARGS);
        return m_kit.Open<CUpgradeDlg>(m_cmdInfo);
    }
    CFakeDialogHost& Host() { return m_kit.Host(); }
    // Takes the shown text and not the control's own text, so that expected strings can end their
    // lines with a bare line feed.
    std::string Status() { return Host().ShownText(IDC_UPGRADE_STATUS); }

    CTempDir m_folder;
    // Declared before m_kit and therefore destroyed after it, so it is still there while the kit
    // is torn down.
    CUpgradeCommandLineInfo m_cmdInfo;
    CFakeHostKit m_kit;
};

TEST_F(UpgradeDlgLogicTest, StartsOnFirmwareShowingTheAddress) {
    const CUpgradeDlg& dlg = Open("10.0.0.5");
    EXPECT_EQ(Host().ControlText(IDC_GATEWAY_IP), "10.0.0.5");
    EXPECT_TRUE(Host().IsControlChecked(IDC_FIRMWARE));
    EXPECT_FALSE(Host().IsControlChecked(IDC_VOICE_CODERS));
    EXPECT_EQ(dlg.FileType(), UpgradeFileType::Firmware);
    EXPECT_EQ(Host().IconId(), IDR_MAINFRAME);
    EXPECT_TRUE(Host().IsEnabled(IDC_START_UPGRADE));
}

TEST_F(UpgradeDlgLogicTest, StartRefusesAnEmptyOrMissingFileAndSendsNothing) {
    Open();
    std::string strExpected;
    // The second path exists but is a folder, so existence alone must not be enough to start an
    // upgrade.
    for (const std::string& strPath :
         {std::string(), m_folder.Path().string(), m_folder.File("missing.bin")}) {
        Host().Type(IDC_FILE_PATH, strPath);
        Host().Click(IDC_START_UPGRADE);
        // Reports add up in the status box: after the third refusal it holds the same line three
        // times.
        strExpected += "File not found\n";
        EXPECT_EQ(Status(), strExpected) << strPath;
        EXPECT_TRUE(Host().IsEnabled(IDC_START_UPGRADE)) << strPath;
    }
    // Running on gives a session started by mistake the chance to send something before the packet
    // list is checked.
    m_kit.RunFor(6000);
    EXPECT_TRUE(m_kit.Server().Packets().empty());
}

TEST_F(UpgradeDlgLogicTest, UpgradeRunsOnTheFakeServerWithTheStartShownBeforeItsWork) {
    Open();
    const std::string strContents = PatternBytes(1000, 31);
    WriteFileBytes(m_folder / "codecs.hst", strContents);
    Host().Click(IDC_VOICE_CODERS);
    Host().Type(IDC_FILE_PATH, m_folder.File("codecs.hst"));
    struct CSeen {
        bool bWaitCursor;
        bool bStartEnabled;
    };
    std::vector<CSeen> vecSeen;
    // Called on each append to the status box, so it records the cursor and the button as they are
    // at the moment the operator sees that text.
    Host().fnOnAppend = [&] {
        vecSeen.push_back({Host().IsWaitCursor(), Host().IsEnabled(IDC_START_UPGRADE)});
    };

    Host().Click(IDC_START_UPGRADE);
    // When the click returns, the wait cursor has gone again, but the button stays disabled until
    // the session has ended.
    EXPECT_EQ(Host().FocusId(), IDC_UPGRADE_STATUS);
    EXPECT_FALSE(Host().IsWaitCursor());
    EXPECT_FALSE(Host().IsEnabled(IDC_START_UPGRADE));
    // The limit makes a stalled transfer fail the test instead of running on without end.
    ASSERT_TRUE(m_kit.RunUntil([&] { return Host().IsEnabled(IDC_START_UPGRADE); }, 60000));

    // The 1512 bytes are the 1000 of the file plus the 512 that stand before them in the upload.
    // The port is asked of the server because it is not fixed here.
    EXPECT_EQ(Status(),
              "Compressing VOIP bin file. \nStarting TFTP session\nConnected to IP "
              "127.0.0.1, socket " +
                  std::to_string(m_kit.Server().TransferPort()) +
                  ".\nTransferring data.\nFile upload complete. Bytes sent: 1512\n");
    ASSERT_GE(vecSeen.size(), 5U);
    EXPECT_TRUE(vecSeen.front().bWaitCursor);
    // The last append is left out, as the button may already be enabled by then. Writing i + 1 <
    // size also avoids the wrap-around of size - 1 on an empty list.
    for (std::size_t i = 0; i + 1 < vecSeen.size(); ++i) {
        EXPECT_FALSE(vecSeen[i].bStartEnabled) << i;
    }
    // The server receives the file under a fixed name, not as codecs.hst, and its contents follow
    // unchanged after the first 512 bytes.
    EXPECT_EQ(m_kit.Server().Uploaded("ACBIN.HST").substr(512), strContents);
}

struct CTrimCase {
    const char* pszExchanged;  // in the path box when "Start Upgrade" exchanged it
    const char* pszTyped;      // typed afterwards, or nullptr
    int nRadio;
    const char* pszShown;
    UpgradeFileType eType;
};

TEST_F(UpgradeDlgLogicTest, RadioButtonKeepsOnlyTheFolderOfThePathAsLastExchanged) {
    // Trimming works on the stored path, not on what the box shows. With "/a/b.bin" exchanged and
    // "/d/c.bin" typed later, the box ends as "/a/"; with an empty path exchanged, the typed text
    // stays as it is.
    const CTrimCase CASES[] = {
        {"/fw/main.bin", nullptr, IDC_VOICE_CODERS, "/fw/", UpgradeFileType::VoiceCoders},
        {"main.bin", nullptr, IDC_H323_STACK, "", UpgradeFileType::H323Stack},
        {"/fw/", nullptr, IDC_FIRMWARE, "/fw/", UpgradeFileType::Firmware},
        {"", "/typed/x.bin", IDC_VOICE_CODERS, "/typed/x.bin", UpgradeFileType::VoiceCoders},
        {"/a/b.bin", "/d/c.bin", IDC_H323_STACK, "/a/", UpgradeFileType::H323Stack},
    };
    for (const CTrimCase& test : CASES) {
        SCOPED_TRACE(test.pszExchanged);
        // A new dialog for each case keeps the path stored by the case before from deciding this
        // one.
        const CUpgradeDlg& dlg = Open();
        Host().Type(IDC_FILE_PATH, test.pszExchanged);
        // The click is here for its exchange, which stores the text of the box in the dialog.
        Host().Click(IDC_START_UPGRADE);
        if (test.pszTyped != nullptr) {
            Host().Type(IDC_FILE_PATH, test.pszTyped);
        }
        Host().Click(test.nRadio);
        EXPECT_EQ(Host().ControlText(IDC_FILE_PATH), test.pszShown);
        EXPECT_EQ(dlg.FileType(), test.eType);
        EXPECT_TRUE(Host().IsControlChecked(test.nRadio));
    }
}

TEST_F(UpgradeDlgLogicTest, BrowseAsksForTheKindSelectedAndTakesOnlyAChosenPath) {
    Open();
    // Firmware comes last because a new dialog starts on it; here its click has to switch back
    // from another kind.
    const std::pair<int, UpgradeFileType> KINDS[] = {
        {IDC_VOICE_CODERS, UpgradeFileType::VoiceCoders},
        {IDC_H323_STACK, UpgradeFileType::H323Stack},
        {IDC_FIRMWARE, UpgradeFileType::Firmware},
    };
    std::vector<std::string> vecExpectedFilters;
    for (const auto& [nRadio, eType] : KINDS) {
        Host().Click(nRadio);
        Host().Type(IDC_FILE_PATH, "/typed/not/exchanged.bin");
        // A cancelled browse must leave the box alone, even though its text was typed and never
        // exchanged.
        Host().AnswerBrowse(std::nullopt);
        Host().Click(IDC_BROWSE);
        EXPECT_EQ(Host().ControlText(IDC_FILE_PATH), "/typed/not/exchanged.bin");
        Host().AnswerBrowse("/chosen/gw.bin");
        Host().Click(IDC_BROWSE);
        EXPECT_EQ(Host().ControlText(IDC_FILE_PATH), "/chosen/gw.bin");
        // Each kind is browsed twice, once cancelled and once answered, so its filter is expected
        // two times in a row.
        vecExpectedFilters.insert(vecExpectedFilters.end(), 2,
                                  FindUpgradeKind(eType)->pszBrowseFilter);
    }
    EXPECT_EQ(Host().BrowseFilters(), vecExpectedFilters);
}

TEST_F(UpgradeDlgLogicTest, EnterEndsAsOkAfterAnExchangeAndEscAsCancel) {
    Open();
    Host().Type(IDC_FILE_PATH, "/fw/typed.bin");
    Host().Command(ID_OK);
    EXPECT_EQ(Host().EndResult(), ID_OK);
    // The exchange took the typed path: a radio button now trims it.
    Host().Click(IDC_VOICE_CODERS);
    EXPECT_EQ(Host().ControlText(IDC_FILE_PATH), "/fw/");

    // The first dialog has already ended with ID_OK, so cancelling is tried on a new one.
    Open();
    Host().Command(ID_CANCEL);
    EXPECT_EQ(Host().EndResult(), ID_CANCEL);
}

class ClientDlgLogicTest : public testing::Test {
protected:
    CFakeDialogHost& Host() { return m_kit.Host(); }

    CTempDir m_folder;
    CFakeHostKit m_kit;
};

TEST_F(ClientDlgLogicTest, ChecksRefuseAMissingFileOrDestination) {
    m_kit.Open<CClientDlg>();
    EXPECT_TRUE(Host().IsControlChecked(IDC_BINARY));
    EXPECT_FALSE(Host().IsControlChecked(IDC_PACKAGE));
    // Host and remote name are filled in first, so that a refusal can only come from the field
    // under test.
    Host().Type(IDC_REMOTE_HOST, "127.0.0.1");
    Host().Type(IDC_REMOTE_FILE, "remote.bin");
    struct CCase {
        int nField;
        std::string strValue;
        int nButton;
        const char* pszText;
    };
    // The missing local file is still in its box during the download cases, which shows that a
    // download reports its target directory and not that file.
    const CCase CASES[] = {
        {IDC_LOCAL_FILE, "", IDC_UPLOAD, "File not found\n"},
        {IDC_LOCAL_FILE, m_folder.File("missing.bin"), IDC_UPLOAD, "File not found\n"},
        {IDC_DEST_DIR, "", IDC_DOWNLOAD, "Target directory does not exist.\n"},
        {IDC_DEST_DIR, m_folder.File("missing"), IDC_DOWNLOAD,
         "Target directory does not exist.\n"},
    };
    std::string strExpected;
    for (const CCase& test : CASES) {
        Host().Type(test.nField, test.strValue);
        Host().Click(test.nButton);
        strExpected += test.pszText;
        EXPECT_EQ(Host().ShownText(IDC_CLIENT_STATUS), strExpected) << test.strValue;
        EXPECT_TRUE(Host().IsEnabled(IDC_UPLOAD) && Host().IsEnabled(IDC_DOWNLOAD));
    }
    m_kit.RunFor(6000);
    EXPECT_TRUE(m_kit.Server().Packets().empty());
}

TEST_F(ClientDlgLogicTest, PackagedUploadAndDownloadRunOnTheFakeServer) {
    m_kit.Open<CClientDlg>();
    const std::string strContents = PatternBytes(1000, 31);
    WriteFileBytes(m_folder / "stack.pdl", strContents);
    m_kit.Server().AddFile("remote.bin", strContents);
    Host().Type(IDC_REMOTE_HOST, "127.0.0.1");
    Host().Type(IDC_LOCAL_FILE, m_folder.File("stack.pdl"));
    Host().Click(IDC_PACKAGE);
    Host().Type(IDC_REMOTE_FILE, "remote.bin");
    Host().Type(IDC_DEST_DIR, m_folder.Path().string());
    // Either transfer must disable both buttons. The upload has to finish before the download is
    // clicked, which is why the loop waits for the button to come back.
    for (const int nButton : {IDC_UPLOAD, IDC_DOWNLOAD}) {
        Host().Click(nButton);
        EXPECT_FALSE(Host().IsEnabled(IDC_UPLOAD) || Host().IsEnabled(IDC_DOWNLOAD)) << nButton;
        ASSERT_TRUE(m_kit.RunUntil([&] { return Host().IsEnabled(IDC_UPLOAD); }, 60000));
    }
    // A packaged upload goes out under a fixed name and not under the remote name typed. Its bytes
    // are those of the "stack.~~~" file left beside the source.
    EXPECT_EQ(m_kit.Server().Uploaded("H323.PDL"), ReadFileBytes(m_folder / "stack.~~~"));
    EXPECT_EQ(ReadFileBytes(m_folder / "remote.bin"), strContents);
    // Only the end is compared, because the report of the upload stands before it in the same box.
    EXPECT_TRUE(Host()
                    .ShownText(IDC_CLIENT_STATUS)
                    .ends_with("File download complete. Bytes received: 1000.\n"));
}

// Positions and sizes are all zero because the test looks only at text, enabled state and the
// dialog's result.
constexpr CControlTemplate ADDRESS_CONTROLS[] = {
    {IDC_GATEWAY_ADDRESS, ControlKind::Edit, "", 0, 0, 0, 0, 0},
    {ID_OK, ControlKind::PushButton, "OK", 0, 0, 0, 0, 0},
    {ID_CANCEL, ControlKind::PushButton, "Cancel", 0, 0, 0, 0, 0},
};

TEST(AddressDlgLogicTest, OffersOkOnlyForADottedAddressAndGivesItWithoutBlanks) {
    // Blanks around an address are accepted, but three parts are too few, and 256 is above the 255
    // that one part can hold.
    const std::pair<const char*, bool> CASES[] = {
        {"192.168.0.10", true}, {" 10.0.0.1 ", true},  {"", false},
        {"10.0.0", false},      {"10.0.0.256", false}, {"gateway", false},
    };
    CFakeDialogHost host(ADDRESS_CONTROLS);
    CAddressDlg dlg(host);
    // The logic is attached before it is initialized and before anything is typed, so that the
    // events of the host reach it.
    host.Attach(dlg);
    dlg.OnInitDialog();
    EXPECT_FALSE(host.IsEnabled(ID_OK));
    for (const auto& [pszText, bAccepted] : CASES) {
        host.Type(IDC_GATEWAY_ADDRESS, pszText);
        EXPECT_EQ(host.IsEnabled(ID_OK), bAccepted) << pszText;
    }
    // The leading tab and the trailing space must both be gone from the address the dialog gives
    // back.
    host.Type(IDC_GATEWAY_ADDRESS, "\t10.0.0.7 ");
    host.Click(ID_OK);
    EXPECT_EQ(host.EndResult(), ID_OK);
    EXPECT_EQ(dlg.Address(), "10.0.0.7");
}

}  // namespace
