// The fleet window's logic over a host without a toolkit, on virtual time, against scripted
// gateways: one that completes, one silent, one refusing, one slow, and a name that never
// resolves; what the rows, the buttons, the log, the history and the settings show of it.

#include "app/fleet_window_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/gateway_table.h"
#include "app/resource.h"
#include "app/settings_file.h"
#include "fleet/fleet_history.h"
#include "platform/poll_event_loop.h"
#include "tests/app/fake_dialog_host.h"
#include "tests/app/scripted_gateways.h"
#include "tests/support/fake_tftp_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

enum Row : std::size_t { Unresolvable = SCRIPTED_GATEWAYS, ROWS };
constexpr std::size_t STATE_COLUMN = 2;
constexpr std::size_t PROGRESS_COLUMN = 3;

class FleetWindowTest : public ::testing::Test {
protected:
    FleetWindowTest() : m_loop(CPollEventLoop::Clock::Virtual) {
        WriteFileBytes(m_dir / "fw.bin", PatternBytes(30000, 7));
        const std::vector<std::string> vecAddresses = {"127.0.0.50", "127.0.0.51", "127.0.0.52",
                                                       "127.0.0.53"};
        m_vecServers = StartScriptedGateways(m_loop, vecAddresses, 20, 300);
        EXPECT_EQ(m_vecServers.size(), vecAddresses.size()) << "no port free at every address";
        std::string strHosts;
        for (const std::string& strAddress : vecAddresses) {
            strHosts += strAddress + "\n";
        }
        WriteFileBytes(m_dir / "hosts.txt", strHosts + "gateway.invalid\n");
    }

    CFleetWindowStart Start(CFleetCommandLine command) const {
        CFleetWindowStart start;
        start.command = std::move(command);
        start.uServerPort = m_vecServers.front()->Port();
        start.strSettingsFolder = (m_dir / "config").string();
        start.strStateFolder = (m_dir / "state").string();
        return start;
    }

    CFleetCommandLine Opened() const {
        CFleetCommandLine command;
        command.strHostsFile = (m_dir / "hosts.txt").string();
        command.strFile = (m_dir / "fw.bin").string();
        return command;
    }

    // A window as the program opens it, with its image made.
    void Open(CFleetCommandLine command) {
        m_pHost = std::make_unique<CFakeDialogHost>(FleetWindowTemplate());
        m_pWindow = std::make_unique<CFleetWindowDlg>(*m_pHost, m_loop, Start(std::move(command)));
        m_pHost->Attach(*m_pWindow);
        m_pWindow->OnInitDialog();
        m_loop.RunUntil([this] { return !m_pWindow->IsPreparing(); }, 60000);
    }

    void RunToEnd() {
        m_loop.RunUntil([this] { return !m_pWindow->IsRunning(); }, 600000);
    }

    std::string State(std::size_t uRow) const {
        return m_pHost->ShownCell(IDC_FLEET_TABLE, uRow, STATE_COLUMN).m_strText;
    }

    std::vector<nlohmann::json> History() const {
        std::vector<nlohmann::json> vecLines;
        std::istringstream lines(ReadFileBytes(m_dir / "state" / HISTORY_FILE_NAME));
        for (std::string strLine; std::getline(lines, strLine);) {
            vecLines.push_back(nlohmann::json::parse(strLine));
        }
        return vecLines;
    }

    CPollEventLoop m_loop;
    CTempDir m_dir;
    std::vector<std::unique_ptr<CFakeTftpServer>> m_vecServers;
    std::unique_ptr<CFakeDialogHost> m_pHost;
    std::unique_ptr<CFleetWindowDlg> m_pWindow;
};

TEST_F(FleetWindowTest, RunsEveryGatewayThenRetriesTheFailedOnes) {
    Open(Opened());
    ASSERT_TRUE(m_pWindow->HasImage()) << m_pHost->ShownText(IDC_FLEET_LOG);
    EXPECT_EQ(m_pHost->ControlText(IDC_FLEET_SUMMARY).rfind("firmware as GATEFIRM.BIN: body ", 0),
              0U);
    EXPECT_EQ(m_pHost->RowCount(IDC_FLEET_TABLE), std::size_t{ROWS});
    EXPECT_TRUE(m_pHost->IsEnabled(IDC_FLEET_START));
    EXPECT_FALSE(m_pHost->IsEnabled(IDC_FLEET_RETRY_FAILED));
    m_pHost->Type(IDC_FLEET_PARALLEL, "2");
    m_pHost->Type(IDC_FLEET_RETRIES, "1");

    m_pHost->Click(IDC_FLEET_START);
    EXPECT_TRUE(m_pWindow->IsRunning());
    EXPECT_FALSE(m_pHost->IsEnabled(IDC_FLEET_START));
    EXPECT_TRUE(m_pHost->IsEnabled(IDC_FLEET_CANCEL_ALL));
    RunToEnd();

    const std::vector<std::string> vecStates = {"complete", "failed", "failed", "complete",
                                                "failed"};
    for (std::size_t i = 0; i < ROWS; ++i) {
        EXPECT_EQ(State(i), vecStates[i]) << i;
    }
    EXPECT_EQ(m_pHost->ShownCell(IDC_FLEET_TABLE, Slow, PROGRESS_COLUMN).m_nPerMille, 1000);
    EXPECT_EQ(
        m_pHost->ControlText(IDC_FLEET_TOTALS).rfind("2 complete, 3 failed, 0 running, 0 to go", 0),
        0U)
        << m_pHost->ControlText(IDC_FLEET_TOTALS);
    const std::string strLog = m_pHost->ShownText(IDC_FLEET_LOG);
    EXPECT_NE(strLog.find("127.0.0.52: Remote error: Access violation"), std::string::npos)
        << strLog;
    std::vector<nlohmann::json> vecHistory = History();
    ASSERT_EQ(vecHistory.size(), std::size_t{ROWS});
    // Lines stand in the order the gateways ended, which the real lookup of the name that never
    // resolves may change: each gateway's line is found by its host.
    std::map<std::string, std::string> mapResults;
    for (const nlohmann::json& line : vecHistory) {
        EXPECT_EQ(line["kind"], "firmware");
        EXPECT_EQ(line["file"], "fw.bin");
        EXPECT_EQ(m_pHost->ControlText(IDC_FLEET_SUMMARY).find(line["crc"].get<std::string>()) !=
                      std::string::npos,
                  true);
        mapResults[line["host"].get<std::string>()] = line["result"].get<std::string>();
    }
    const std::map<std::string, std::string> EXPECTED_RESULTS = {
        {"127.0.0.50", "complete"}, {"127.0.0.51", "failed"},      {"127.0.0.52", "failed"},
        {"127.0.0.53", "complete"}, {"gateway.invalid", "failed"},
    };
    EXPECT_EQ(mapResults, EXPECTED_RESULTS);

    ASSERT_TRUE(m_pHost->IsEnabled(IDC_FLEET_RETRY_FAILED));
    const std::size_t uCompletesBefore = m_vecServers[Completes]->Packets().size();
    m_pHost->Click(IDC_FLEET_RETRY_FAILED);
    RunToEnd();
    EXPECT_EQ(m_vecServers[Completes]->Packets().size(), uCompletesBefore);
    EXPECT_EQ(History().size(), std::size_t{ROWS} + 3);
    EXPECT_EQ(State(Completes), "complete");
}

// The close box while gateways run cancels every one of them, each hears it, each row ends
// interrupted and is recorded, and the window ends; Escape alone only cancels.
TEST_F(FleetWindowTest, EscapeCancelsTheRunAndTheCloseBoxEndsTheWindow) {
    Open(Opened());
    m_pHost->Click(IDC_FLEET_START);
    m_loop.RunUntil([] { return false; }, 1000);
    ASSERT_TRUE(m_pWindow->IsRunning());

    m_pHost->Command(ID_CANCEL);
    EXPECT_FALSE(m_pWindow->IsRunning());
    EXPECT_EQ(m_pHost->EndResult(), std::nullopt);
    EXPECT_EQ(State(Slow), "interrupted");
    EXPECT_EQ(History().size(), std::size_t{ROWS});

    m_pHost->Click(IDC_FLEET_START);
    ASSERT_TRUE(m_pWindow->IsRunning());
    m_pHost->Close();
    EXPECT_FALSE(m_pWindow->IsRunning());
    EXPECT_EQ(m_pHost->EndResult(), ID_CANCEL);
}

// What the operator set comes back in the next window; a damaged settings file is set aside with
// a line in the log, and the window opens all the same.
TEST_F(FleetWindowTest, SettingsComeBackAndADamagedFileIsSetAside) {
    Open(Opened());
    m_pHost->Click(IDC_FLEET_H323_STACK);
    m_pHost->Type(IDC_FLEET_PARALLEL, "5");
    m_pHost->Type(IDC_FLEET_BLOCK_SIZE, "1428");
    m_pHost->Close();
    ASSERT_EQ(m_pHost->EndResult(), ID_CANCEL);

    Open({});
    EXPECT_EQ(m_pHost->RowCount(IDC_FLEET_TABLE), std::size_t{ROWS});
    EXPECT_TRUE(m_pHost->IsControlChecked(IDC_FLEET_H323_STACK));
    EXPECT_EQ(m_pHost->ControlText(IDC_FLEET_PARALLEL), "5");
    EXPECT_EQ(m_pHost->ControlText(IDC_FLEET_BLOCK_SIZE), "1428");
    m_pHost->Close();

    WriteFileBytes(m_dir / "config" / SETTINGS_FILE_NAME, "{ not json");
    Open({});
    EXPECT_EQ(m_pHost->RowCount(IDC_FLEET_TABLE), 0U);
    EXPECT_NE(m_pHost->ShownText(IDC_FLEET_LOG).find(DAMAGED_SUFFIX), std::string::npos);
    EXPECT_EQ(ReadFileBytes(m_dir / "config" / (std::string(SETTINGS_FILE_NAME) + DAMAGED_SUFFIX)),
              "{ not json");
}

// Every file dialog of the window opens where the operator's file was last chosen from, in this
// window or in the one before.
TEST_F(FleetWindowTest, FileDialogsOpenWhereTheLastFileWasChosen) {
    Open(Opened());
    m_pHost->Close();
    Open({});
    m_pHost->AnswerBrowse(std::nullopt);
    m_pHost->Click(IDC_FLEET_IMPORT);
    EXPECT_EQ(m_pHost->BrowseFolders().back(), (m_dir / "").string());

    const std::filesystem::path other = m_dir / "other" / "fw.bin";
    std::filesystem::create_directory(other.parent_path());
    WriteFileBytes(other, PatternBytes(3000, 2));
    m_pHost->AnswerBrowse(other.string());
    m_pHost->Click(IDC_FLEET_BROWSE);
    m_pHost->AnswerBrowse(std::nullopt);
    m_pHost->Click(IDC_FLEET_EXPORT);
    EXPECT_EQ(m_pHost->BrowseFolders().back(), (m_dir / "other" / "").string());
}

// Export asks for its file with a save dialog, which asks before it replaces a file, and writes
// the table there in the format of the name's extension.
TEST_F(FleetWindowTest, ExportWritesTheTableWhereTheSaveDialogSays) {
    Open(Opened());
    const std::filesystem::path path = m_dir / "table.jsonl";
    m_pHost->AnswerBrowse(path.string());
    m_pHost->Click(IDC_FLEET_EXPORT);
    EXPECT_EQ(m_pHost->SaveDialogs(), 1U);
    std::istringstream lines(ReadFileBytes(path));
    std::size_t uLines = 0;
    for (std::string strLine; std::getline(lines, strLine); ++uLines) {
        EXPECT_EQ(nlohmann::json::parse(strLine).size(), GATEWAY_COLUMN_COUNT) << strLine;
    }
    EXPECT_EQ(uLines, std::size_t{ROWS});
    EXPECT_NE(m_pHost->ShownText(IDC_FLEET_LOG).find("The table is written to " + path.string()),
              std::string::npos);
}

// A firmware file dropped on the window is the file to send; any other file is a hosts file.
TEST_F(FleetWindowTest, DroppedFilesAreTheFirmwareOrTheGateways) {
    Open({});
    EXPECT_FALSE(m_pHost->IsEnabled(IDC_FLEET_START));
    WriteFileBytes(m_dir / "dsp.hst", PatternBytes(5000, 3));
    m_pHost->DropFiles({(m_dir / "hosts.txt").string(), (m_dir / "dsp.hst").string()});
    m_loop.RunUntil([this] { return !m_pWindow->IsPreparing(); }, 60000);

    EXPECT_EQ(m_pHost->RowCount(IDC_FLEET_TABLE), std::size_t{ROWS});
    EXPECT_TRUE(m_pHost->IsControlChecked(IDC_FLEET_VOICE_CODERS));
    EXPECT_EQ(m_pHost->ControlText(IDC_FLEET_SUMMARY).rfind("voice-coders as ACBIN.HST", 0), 0U);
    EXPECT_TRUE(m_pHost->IsEnabled(IDC_FLEET_START));

    m_pHost->SelectRows(IDC_FLEET_TABLE, {Silent, Unresolvable});
    m_pHost->PressDelete(IDC_FLEET_TABLE);
    EXPECT_EQ(m_pHost->RowCount(IDC_FLEET_TABLE), 3U);
    EXPECT_EQ(m_pWindow->Gateways().Hosts(),
              (std::vector<std::string>{"127.0.0.50", "127.0.0.52", "127.0.0.53"}));
}

// Opened with a file and no --type, as a file manager opens it: the file's extension names its
// kind, as a drop would, whatever kind was chosen last time.
TEST_F(FleetWindowTest, AFileOpenedWithoutATypeIsOfItsExtensionsKind) {
    WriteFileBytes(m_dir / "stack.pdl", PatternBytes(4000, 5));
    CFleetCommandLine command;
    command.strFile = (m_dir / "stack.pdl").string();
    Open(std::move(command));
    EXPECT_TRUE(m_pHost->IsControlChecked(IDC_FLEET_H323_STACK));
    EXPECT_EQ(m_pHost->ControlText(IDC_FLEET_SUMMARY).rfind("h323-stack as H323.PDL", 0), 0U);
}

// A file that is no upgrade of its kind says why and keeps Start off; a bad option stops the
// start with a line that names it.
TEST_F(FleetWindowTest, WhatCannotBeSentSaysWhy) {
    CFleetCommandLine command = Opened();
    command.strFile = (m_dir / "missing.bin").string();
    Open(std::move(command));
    EXPECT_FALSE(m_pWindow->HasImage());
    EXPECT_FALSE(m_pHost->IsEnabled(IDC_FLEET_START));
    EXPECT_NE(m_pHost->ControlText(IDC_FLEET_SUMMARY), "");

    m_pHost->Type(IDC_FLEET_FILE, (m_dir / "fw.bin").string());
    m_loop.RunUntil([this] { return m_pWindow->HasImage(); }, 60000);
    ASSERT_TRUE(m_pHost->IsEnabled(IDC_FLEET_START));
    m_pHost->Type(IDC_FLEET_WINDOW_SIZE, "0");
    m_pHost->Click(IDC_FLEET_START);
    EXPECT_FALSE(m_pWindow->IsRunning());
    EXPECT_NE(m_pHost->ShownText(IDC_FLEET_LOG).find("Window size: "), std::string::npos);
    EXPECT_EQ(m_pHost->FocusId(), IDC_FLEET_WINDOW_SIZE);
}

}  // namespace
