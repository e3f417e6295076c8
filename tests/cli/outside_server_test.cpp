// Transfers with a TFTP server that the test run started outside the test's own reach: under Wine,
// in.tftpd runs on the Linux side, and its port and folder (as Windows sees it) come in
// VOIPUPGRADE_TEST_TFTP_PORT and VOIPUPGRADE_TEST_TFTP_FOLDER. Skipped when they are not set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

fs::path Utf8Path(const std::string& strPath) {
    return std::u8string(strPath.begin(), strPath.end());
}

class OutsideServerTest : public testing::Test {
protected:
    void SetUp() override {
        const char* pszPort = std::getenv("VOIPUPGRADE_TEST_TFTP_PORT");
        const char* pszFolder = std::getenv("VOIPUPGRADE_TEST_TFTP_FOLDER");
        if (pszPort == nullptr || pszFolder == nullptr) {
            GTEST_SKIP() << "no outside TFTP server: VOIPUPGRADE_TEST_TFTP_PORT and "
                            "VOIPUPGRADE_TEST_TFTP_FOLDER are not set";
        }
        m_strPort = pszPort;
        m_serverFolder = pszFolder;
        // A folder whose name no narrow code page of Windows holds, so that every path the
        // programs take passes through as UTF-8.
        m_strLocal = m_dir.Path().string() + "/Прошивка αβγ";
        ASSERT_TRUE(fs::create_directory(Utf8Path(m_strLocal)));
    }

    CProcessResult Cli(const std::string& strCommand, std::vector<std::string> vecArgs) const {
        std::vector<std::string> vecCommand = {VOIPUPGRADE_CLI, strCommand, "--port", m_strPort};
        vecCommand.insert(vecCommand.end(), vecArgs.begin(), vecArgs.end());
        return RunProcess(vecCommand);
    }

    // A name of this test's own in the server's folder, apart from any other run's.
    std::string RemoteName(const std::string& strStem) const {
        return strStem + "-" + m_dir.Path().filename().string() + ".bin";
    }

    std::string m_strPort;
    fs::path m_serverFolder;
    CTempDir m_dir;
    std::string m_strLocal;
};

TEST_F(OutsideServerTest, PutAndGetCarryTheFileByteForByte) {
    const std::string strContent = PatternBytes(200 * 1024 + 5, 3);
    const std::string strRemote = RemoteName("put");
    WriteFileBytes(Utf8Path(m_strLocal + "/" + strRemote), strContent);
    const CProcessResult put = Cli("put", {"127.0.0.1", m_strLocal + "/" + strRemote});
    ASSERT_EQ(put.nExitStatus, 0) << put.strStdout << put.strStderr;
    EXPECT_EQ(ReadFileBytesOnceComplete(m_serverFolder / strRemote, strContent.size()), strContent);

    const std::string strServed = PatternBytes(150 * 1024, 8);
    const std::string strGet = RemoteName("get");
    WriteFileBytes(m_serverFolder / strGet, strServed);
    const std::string strInto = m_strLocal + "/ответ";
    ASSERT_TRUE(fs::create_directory(Utf8Path(strInto)));
    for (int nTime = 0; nTime < 2; ++nTime) {
        const CProcessResult get = Cli("get", {"--tsize", "127.0.0.1", strGet, strInto});
        ASSERT_EQ(get.nExitStatus, 0) << nTime << get.strStdout << get.strStderr;
        EXPECT_EQ(ReadFileBytes(Utf8Path(strInto + "/" + strGet)), strServed) << nTime;
    }
    fs::remove(m_serverFolder / strRemote);
    fs::remove(m_serverFolder / strGet);
}

struct CKindCase {
    const char* pszType;
    const char* pszRemoteName;
};

class OutsideServerUpgradeTest : public OutsideServerTest,
                                 public testing::WithParamInterface<CKindCase> {};

// The server's folder is shared with other runs only through the kind's fixed name, which the
// test removes again.
TEST_P(OutsideServerUpgradeTest, ServerReceivesTheImageThatDecodesToTheFile) {
    const std::string strContent = PatternBytes(120 * 1024 + 9, 5);
    const std::string strSource = m_strLocal + "/версия-ü.bin";
    WriteFileBytes(Utf8Path(strSource), strContent);
    const CProcessResult upgrade =
        Cli("upgrade", {"--type", GetParam().pszType, "127.0.0.1", strSource});
    ASSERT_EQ(upgrade.nExitStatus, 0) << upgrade.strStdout << upgrade.strStderr;

    const fs::path received = m_serverFolder / GetParam().pszRemoteName;
    const std::string strImage = ReadFileBytes(Utf8Path(m_strLocal + "/версия-ü.~~~"));
    EXPECT_EQ(ReadFileBytesOnceComplete(received, strImage.size()), strImage);
    const std::string strExtracted = m_strLocal + "/извлечено";
    const CProcessResult inspect =
        RunProcess({VOIPUPGRADE_CLI, "inspect", received.string(), "--extract", strExtracted});
    EXPECT_EQ(inspect.nExitStatus, 0) << inspect.strStdout << inspect.strStderr;
    EXPECT_EQ(ReadFileBytes(Utf8Path(strExtracted)), strContent);
    fs::remove(received);
}

struct CHostsFileCase {
    const char* pszName;
    std::string strBytes;
};

// UTF-8 as a script writes it, and UTF-16 little-endian with its mark and "\r\n" as PowerShell 5's
// "Out-File" and Notepad's "Unicode" write it. One after the other: each fleet sends to the
// kind's fixed name.
const CHostsFileCase HOSTS_FILE_CASES[] = {
    {"UTF-8", "127.0.0.1\n"},
    {"UTF-16 little-endian", Utf16FileBytes(u"# шлюз\r\n127.0.0.1\r\n", false)},
};

// A fleet of one read from a hosts file at a UTF-8 path, told in JSON Lines: every line is an
// object, and the gateway's result tells the whole image delivered.
TEST_F(OutsideServerTest, FleetFromAHostsFileTellsItsResultInJson) {
    const std::string strSource = m_strLocal + "/коды.hst";
    WriteFileBytes(Utf8Path(strSource), PatternBytes(40000, 6));
    for (const CHostsFileCase& hostsFile : HOSTS_FILE_CASES) {
        SCOPED_TRACE(hostsFile.pszName);
        WriteFileBytes(Utf8Path(m_strLocal + "/шлюзы.txt"), hostsFile.strBytes);
        const CProcessResult upgrade = Cli(
            "upgrade",
            {"--json", "--type", "voice-coders", "--hosts", m_strLocal + "/шлюзы.txt", strSource});
        EXPECT_EQ(upgrade.nExitStatus, 0) << upgrade.strStdout << upgrade.strStderr;
        std::vector<nlohmann::json> vecResults;
        std::istringstream lines(upgrade.strStdout);
        for (std::string strLine; std::getline(lines, strLine);) {
            const nlohmann::json object = nlohmann::json::parse(strLine);
            if (object.contains("result")) {
                vecResults.push_back(object);
            }
        }
        ASSERT_EQ(vecResults.size(), 1U) << upgrade.strStdout;
        EXPECT_EQ(vecResults[0]["host"], "127.0.0.1");
        EXPECT_EQ(vecResults[0]["result"], "complete");
        EXPECT_EQ(vecResults[0]["bytes"], fs::file_size(Utf8Path(m_strLocal + "/коды.~~~")));
        fs::remove(m_serverFolder / "ACBIN.HST");
    }
}

#ifdef _WIN32
// The current folder of the test, and so of the programs it starts, for as long as it lives.
class CCurrentFolder {
public:
    explicit CCurrentFolder(const fs::path& folder) : m_previous(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CCurrentFolder() { fs::current_path(m_previous); }
    CCurrentFolder(const CCurrentFolder&) = delete;
    CCurrentFolder& operator=(const CCurrentFolder&) = delete;

private:
    fs::path m_previous;
};

// A bare drive ("Z:") is the current folder of that drive, never its root. The test's folder is on
// the drive of the server's folder (under Wine Z:, whose root is the root of the Linux side), and
// is the current folder while the program runs, so that the drive alone means that folder.
class OutsideServerDriveTest : public OutsideServerTest {
protected:
    void SetUp() override {
        OutsideServerTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        m_strDrive = m_serverFolder.root_name().string();
        m_onDrive = m_serverFolder / ("drive-" + m_dir.Path().filename().string());
        ASSERT_TRUE(fs::create_directory(m_onDrive));
    }

    void TearDown() override {
        if (!m_onDrive.empty()) {
            fs::remove_all(m_onDrive);
        }
    }

    // Whether a file of that name stood at the root of the drive; it goes again, so that a failed
    // run leaves none there.
    bool WasAtTheRoot(const std::string& strName) const {
        const fs::path atRoot = m_serverFolder.root_path() / strName;
        return fs::remove(atRoot);
    }

    std::string m_strDrive;
    fs::path m_onDrive;
};

TEST_F(OutsideServerDriveTest, GetIntoABareDriveWritesToItsCurrentFolder) {
    const std::string strServed = PatternBytes(3000, 4);
    const std::string strName = RemoteName("get-drive");
    WriteFileBytes(m_serverFolder / strName, strServed);
    CProcessResult get;
    {
        const CCurrentFolder current(m_onDrive);
        get = Cli("get", {"127.0.0.1", strName, m_strDrive});
    }
    EXPECT_EQ(get.nExitStatus, 0) << get.strStdout << get.strStderr;
    EXPECT_EQ(ReadFileBytes(m_onDrive / strName), strServed);
    EXPECT_FALSE(WasAtTheRoot(strName));
    fs::remove(m_serverFolder / strName);
}

TEST_F(OutsideServerDriveTest, PutFromABareDriveAsksForTheNameAlone) {
    const std::string strContent = PatternBytes(3000, 7);
    const std::string strName = RemoteName("put-drive");
    WriteFileBytes(m_onDrive / strName, strContent);
    CProcessResult put;
    {
        const CCurrentFolder current(m_onDrive);
        put = Cli("put", {"127.0.0.1", m_strDrive + strName});
    }
    EXPECT_EQ(put.nExitStatus, 0) << put.strStdout << put.strStderr;
    EXPECT_EQ(ReadFileBytesOnceComplete(m_serverFolder / strName, strContent.size()), strContent);
    fs::remove(m_serverFolder / strName);
}
#endif

INSTANTIATE_TEST_SUITE_P(Kinds, OutsideServerUpgradeTest,
                         testing::Values(CKindCase{"firmware", "GATEFIRM.BIN"},
                                         CKindCase{"h323-stack", "H323.PDL"}),
                         [](const testing::TestParamInfo<CKindCase>& info) {
                             return std::string(info.param.pszRemoteName == std::string("H323.PDL")
                                                    ? "H323Stack"
                                                    : "Firmware");
                         });

}  // namespace
