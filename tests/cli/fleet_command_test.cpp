// voipupgrade-cli upgrade to many gateways: a dozen real in.tftpd on 127.0.0.11 to 127.0.0.22,
// all at one port, and an address where nothing answers; the command's usage errors; names that
// do not resolve; Ctrl-C in the middle of a fleet.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process_runner.h"
#include "tests/support/servers_at_one_port.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"

namespace fs = std::filesystem;

namespace {

constexpr int LIVE_GATEWAYS = 12;
// The first address past the live ones, whose last is 11 + 11 = 22. With LIVE_GATEWAYS at 13,
// LiveGateway(12) would be this same address.
constexpr const char* DEAD_GATEWAY = "127.0.0.23";
// Compared with the whole reason, both in the text output and in the JSON field, so any change of
// the command's wording shows up here.
const std::string NO_ANSWER =
    "Inactivity timeout occurred while attempting to establish a connection.";

// Counts from 0: LiveGateway(0) is 127.0.0.11.
std::string LiveGateway(int i) {
    return "127.0.0." + std::to_string(11 + i);
}

// The fixed seed makes every call return the same bytes. Each round adds a line of 45 characters
// that repeats and 500 pseudo-random bytes, and the size is looked at only between rounds: 376
// rounds of 545 bytes give 204920 bytes, slightly over the 204800 asked for.
std::string FirmwareFile() {
    std::mt19937 random(11);
    std::string strContent;
    while (strContent.size() < 200 * 1024) {
        strContent += "VOIP gateway build 4.2 - voice channel table\n";
        for (int i = 0; i < 500; ++i) {
            strContent += static_cast<char>(random() & 0xFF);
        }
    }
    return strContent;
}

// The arguments come by value so that the program's path can be put in front without touching the
// caller's list.
CProcessResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), VOIPUPGRADE_CLI);
    return RunProcess(args);
}

// The lines of the text that begin with the prefix.
std::vector<std::string> LinesStartingWith(const std::string& strText,
                                           const std::string& strPrefix) {
    std::vector<std::string> vecLines;
    std::istringstream lines(strText);
    // getline drops the newline but would keep a carriage return before it, so the tests that
    // compare whole lines also require the fleet's lines to end in a bare newline.
    for (std::string strLine; std::getline(lines, strLine);) {
        // With 0 as the start position, rfind can match only at the beginning of the line and does
        // not search the rest.
        if (strLine.rfind(strPrefix, 0) == 0) {
            vecLines.push_back(strLine);
        }
    }
    return vecLines;
}

// Prepares the files and needs no server, so tests of usage errors and of silent gateways can use
// it directly. The files are written in the constructor, not in SetUp, so that a derived fixture
// can override SetUp and still find them there.
class FleetCommandTest : public ::testing::Test {
protected:
    FleetCommandTest() {
        WriteFileBytes(m_local / "fw.bin", FirmwareFile());
        WriteFileBytes(m_local / "hosts.txt", HostsFileText());
    }

    // Has a comment line, an empty line and comments after the addresses, so each upgrade that
    // reads it also tries the hosts file's syntax. The dead gateway comes last, and the JSON test
    // relies on this order when it takes the last result as the dead one's.
    static std::string HostsFileText() {
        std::string strText = "# the test fleet\n\n";
        for (int i = 0; i < LIVE_GATEWAYS; ++i) {
            strText += LiveGateway(i) + "   # rack " + std::to_string(i) + "\n";
        }
        return strText + DEAD_GATEWAY + "\n";
    }

    std::string File(const char* pszName) const { return (m_local / pszName).string(); }

    // Also holds fw.~~~ after an upgrade of fw.bin: the tests read it as the image that was sent.
    CTempDir m_local;
};

// Runs one in.tftpd for each live address. The server at index i of m_vecServers belongs to
// LiveGateway(i), which the tests use to find the folder of a given host.
class RealFleetTest : public FleetCommandTest {
protected:
    void SetUp() override {
        std::string strWhyNotHere;
        // Where the servers cannot run, the test is skipped only if nothing demands them; when
        // MustRun() holds, SetUp goes on, so that the lack shows as a failure and not as a skip.
        if (!CTftpdServer::CanRunHere(&strWhyNotHere) && !CTftpdServer::MustRun()) {
            GTEST_SKIP() << strWhyNotHere;
        }
        std::vector<std::string> vecAddresses;
        for (int i = 0; i < LIVE_GATEWAYS; ++i) {
            vecAddresses.push_back(LiveGateway(i));
        }
        // The command takes a single --port for the whole fleet, so every server has to listen at
        // the same number, each at its own address.
        m_vecServers = StartServersAtOnePort<CTftpdServer>(
            vecAddresses, [] { return std::make_unique<CTftpdServer>(); });
        // Must come before front(), which is undefined on an empty vector.
        ASSERT_EQ(m_vecServers.size(), vecAddresses.size()) << "no port free at every address";
        m_uPort = m_vecServers.front()->Port();
    }

    std::string Port() const { return std::to_string(m_uPort); }

    void ExpectEveryLiveGatewayHasTheImage() const {
        const std::string strImage = ReadFileBytes(m_local / "fw.~~~");
        // More than 512 bytes, TFTP's default block, so an empty or tiny image cannot make the
        // comparisons pass. A failed ASSERT here leaves only this helper; the calling test goes
        // on.
        ASSERT_GT(strImage.size(), 512U);
        for (const auto& pServer : m_vecServers) {
            EXPECT_EQ(ReadFileBytes(pServer->PathOf("GATEFIRM.BIN")), strImage)
                << pServer->Folder();
        }
    }

    std::uint16_t m_uPort = 0;
    std::vector<std::unique_ptr<CTftpdServer>> m_vecServers;
};

TEST_F(RealFleetTest, EveryLiveGatewayReceivesTheImageAndTheDeadOneFails) {
    const CProcessResult upgrade = Cli({"upgrade", "--port", Port(), "--type", "firmware",
                                        "--hosts", File("hosts.txt"), File("fw.bin")});

    // One failed gateway is enough for status 1, although the twelve others succeed.
    EXPECT_EQ(upgrade.nExitStatus, 1) << upgrade.strStdout << upgrade.strStderr;
    ExpectEveryLiveGatewayHasTheImage();
    const std::string strBytes = std::to_string(fs::file_size(m_local / "fw.~~~"));
    for (int i = 0; i < LIVE_GATEWAYS; ++i) {
        const std::string strHost = LiveGateway(i);
        // Comparing with a list of one line checks the text and also that it came exactly once: a
        // repeated report would make the lists differ.
        EXPECT_EQ(
            LinesStartingWith(upgrade.strStdout, strHost + ": File upload complete."),
            std::vector<std::string>{strHost + ": File upload complete. Bytes sent: " + strBytes})
            << upgrade.strStdout;
        const std::vector<std::string> vecRow = LinesStartingWith(upgrade.strStdout, strHost + " ");
        ASSERT_EQ(vecRow.size(), 1U) << upgrade.strStdout;
        // The spaces on both sides keep the byte count from matching as a part of a longer number.
        EXPECT_NE(vecRow[0].find(" complete  " + strBytes + " "), std::string::npos) << vecRow[0];
    }
    const std::string strDead = DEAD_GATEWAY;
    EXPECT_EQ(LinesStartingWith(upgrade.strStdout, strDead + ": Inactivity"),
              std::vector<std::string>{strDead + ": " + NO_ANSWER});
    const std::vector<std::string> vecDeadRow = LinesStartingWith(upgrade.strStdout, strDead + " ");
    ASSERT_EQ(vecDeadRow.size(), 1U);
    EXPECT_NE(vecDeadRow[0].find(" failed "), std::string::npos);
    EXPECT_NE(vecDeadRow[0].find(NO_ANSWER), std::string::npos);
    EXPECT_EQ(upgrade.strStdout.find(": ."), std::string::npos);
}

TEST_F(RealFleetTest, JsonLinesTellEveryReportAndEveryGateway) {
    const CProcessResult upgrade = Cli({"upgrade", "--json", "--port", Port(), "--type", "firmware",
                                        "--hosts", File("hosts.txt"), File("fw.bin")});

    EXPECT_EQ(upgrade.nExitStatus, 1) << upgrade.strStdout << upgrade.strStderr;
    ExpectEveryLiveGatewayHasTheImage();
    std::vector<nlohmann::json> vecResults;
    int nFinals = 0;
    std::istringstream lines(upgrade.strStdout);
    for (std::string strLine; std::getline(lines, strLine);) {
        // Every line has to be a JSON object by itself. Any other text on standard output makes
        // parse throw, which fails the test.
        const nlohmann::json object = nlohmann::json::parse(strLine);
        // A line with "result" sums up one gateway; every other line is a report and must carry a
        // boolean "final".
        if (object.contains("result")) {
            vecResults.push_back(object);
        } else {
            nFinals += object["final"].get<bool>() ? 1 : 0;
        }
    }
    // Each gateway has one final report, the dead one included: 12 + 1 = 13.
    EXPECT_EQ(nFinals, LIVE_GATEWAYS + 1);
    // Stops the test on a wrong count, because the loop indexes the results. They are expected in
    // the order of the hosts file, whichever transfer ends first.
    ASSERT_EQ(vecResults.size(), static_cast<std::size_t>(LIVE_GATEWAYS + 1));
    for (int i = 0; i < LIVE_GATEWAYS; ++i) {
        EXPECT_EQ(vecResults[i]["host"], LiveGateway(i));
        EXPECT_EQ(vecResults[i]["result"], "complete");
        EXPECT_EQ(vecResults[i]["bytes"], fs::file_size(m_local / "fw.~~~"));
        EXPECT_EQ(vecResults[i]["attempts"], 1);
        EXPECT_FALSE(vecResults[i].contains("reason"));
    }
    const nlohmann::json& dead = vecResults.back();
    EXPECT_EQ(dead["host"], DEAD_GATEWAY);
    EXPECT_EQ(dead["result"], "failed");
    EXPECT_EQ(dead["reason"], NO_ANSWER);
}

// A program tells why a gateway failed by the result's stable code, the text beside it staying
// as it was.
TEST_F(RealFleetTest, JsonResultsNameTheCodeOfEachFailure) {
    // Puts three outcomes in one run: a success, an address that stays silent and a name under
    // .invalid, a top-level domain reserved so that it never resolves.
    const CProcessResult upgrade =
        Cli({"upgrade", "--json", "--port", Port(), "--type", "firmware", LiveGateway(0),
             DEAD_GATEWAY, "gateway.invalid", File("fw.bin")});

    EXPECT_EQ(upgrade.nExitStatus, 1) << upgrade.strStdout << upgrade.strStderr;
    std::map<std::string, nlohmann::json> mapResults;
    std::istringstream lines(upgrade.strStdout);
    for (std::string strLine; std::getline(lines, strLine);) {
        const nlohmann::json object = nlohmann::json::parse(strLine);
        if (object.contains("result")) {
            // Keyed by host, so the checks below do not depend on the order of the results. A
            // second result for the same host would replace the first.
            mapResults[object["host"].get<std::string>()] = object;
        }
    }
    ASSERT_EQ(mapResults.size(), 3U) << upgrade.strStdout;
    EXPECT_FALSE(mapResults[LiveGateway(0)].contains("code"));
    EXPECT_EQ(mapResults[DEAD_GATEWAY]["code"], "timeout_connecting");
    EXPECT_EQ(mapResults[DEAD_GATEWAY]["reason"], NO_ANSWER);
    EXPECT_EQ(mapResults["gateway.invalid"]["code"], "host_not_resolved");
    EXPECT_EQ(mapResults["gateway.invalid"]["reason"].get<std::string>().rfind(
                  "Unable to resolve host gateway.invalid: ", 0),
              0U);
    // Looks at the raw text because a parsed object does not keep the order of its keys: "code"
    // has to stand directly before "reason".
    EXPECT_NE(upgrade.strStdout.find("\"code\":\"timeout_connecting\",\"reason\":"),
              std::string::npos);
}

// The TFTP options of the command line are asked of every gateway, and each transfer runs with
// what its server granted: in.tftpd grants blksize and tsize.
TEST_F(RealFleetTest, OptionsAreAskedOfEveryGateway) {
    const CProcessResult upgrade =
        Cli({"upgrade", "--port", Port(), "--blksize", "1428", "--tsize", "--type", "firmware",
             LiveGateway(0), LiveGateway(1), LiveGateway(2), File("fw.bin")});

    EXPECT_EQ(upgrade.nExitStatus, 0) << upgrade.strStdout << upgrade.strStderr;
    const std::string strImage = ReadFileBytes(m_local / "fw.~~~");
    for (int i = 0; i < 3; ++i) {
        const std::string strHost = LiveGateway(i);
        EXPECT_EQ(ReadFileBytes(m_vecServers[i]->PathOf("GATEFIRM.BIN")), strImage);
        // The tsize is the length of the image that is sent, not that of fw.bin. The whole line is
        // compared, so an option missing from the grant or added to it fails the test.
        EXPECT_EQ(LinesStartingWith(upgrade.strStdout, strHost + ": Options:"),
                  std::vector<std::string>{strHost + ": Options: blksize 1428, tsize " +
                                           std::to_string(strImage.size()) + "."})
            << upgrade.strStdout;
    }
}

// upgrade ... | head -1: the reader goes while the live gateways are upgraded and the dead one is
// still tried. The fleet ends as on Ctrl-C, not by SIGPIPE: the transfers under way are ended, the
// summary goes to standard error, and the status is 1.
TEST_F(RealFleetTest, ClosedOutputEndsTheFleetAsAnInterruptionDoes) {
    int pipeEnds[2];
    // With O_CLOEXEC the child does not inherit the read end. If it did, the pipe would still have
    // a reader after the test closes its own, and the command's writes would not fail.
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    CChildProcess cli;
    ASSERT_TRUE(cli.Start({VOIPUPGRADE_CLI, "upgrade", "--port", Port(), "--type", "firmware",
                           "--hosts", File("hosts.txt"), File("fw.bin")},
                          pipeEnds[1]));
    // The child has its own copy of the write end. If this one stayed open, read() would never
    // report the end of the output, and the loop below could hang should the command end early.
    close(pipeEnds[1]);
    std::string strRead;
    char buffer[256];
    ssize_t nRead = 0;
    // Searches all that was read so far, because the text may be split between two reads. The loop
    // also ends when read() returns 0 at the end of the output or -1 on an error.
    while (strRead.find("Transferring data.") == std::string::npos &&
           (nRead = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        strRead.append(buffer, static_cast<std::size_t>(nRead));
    }
    // Closes the last reader, so the command's next write to its standard output fails.
    close(pipeEnds[0]);
    const CProcessResult result = cli.Wait(std::chrono::seconds(60));

    EXPECT_FALSE(result.bHung);
    EXPECT_EQ(result.nExitStatus, 1) << result.strStderr;
    EXPECT_NE(result.strStderr.find("standard output could not be written"), std::string::npos)
        << result.strStderr;
    const std::string strDead = DEAD_GATEWAY;
    const std::vector<std::string> vecDeadRow = LinesStartingWith(result.strStderr, strDead + " ");
    ASSERT_EQ(vecDeadRow.size(), 1U) << result.strStderr;
    // The dead gateway is still being tried at this moment, so its row must say interrupted. A
    // live one may be done or not, depending on timing, so below only the presence of its one row
    // is checked.
    EXPECT_NE(vecDeadRow[0].find(" interrupted"), std::string::npos) << vecDeadRow[0];
    for (int i = 0; i < LIVE_GATEWAYS; ++i) {
        EXPECT_EQ(LinesStartingWith(result.strStderr, LiveGateway(i) + " ").size(), 1U)
            << result.strStderr;
    }
}

// The sanitizers' own checks open descriptors as they go (the type check of a virtual call, for
// one), so a process that has truly run out of them reports its own calls as faults.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The inner #if stands on its own line because a compiler without __has_feature could not parse a
// condition that calls it, even behind a defined() test.
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// Under a limit of 64 descriptors, of which a careless parent has left 40 open, --parallel 100 is
// lowered to what the limit leaves, and the transfers that still find no descriptor wait for
// another one's end instead of failing: every gateway is upgraded at its first attempt.
TEST_F(RealFleetTest, FewDescriptorsLowerTheParallelismAndFailNoGateway) {
    if (SANITIZED) {
        GTEST_SKIP() << "the sanitizers need descriptors of their own where this test leaves none";
    }
    // The shell lowers the limit for itself and then execs the command, which keeps both the limit
    // and the process, so the child waited for is the command itself. The "sh" after the script
    // becomes $0, and the arguments from VOIPUPGRADE_CLI on become "$@".
    std::vector<std::string> vecArgs = {"/bin/sh",
                                        "-c",
                                        "ulimit -n 64 && exec \"$@\"",
                                        "sh",
                                        VOIPUPGRADE_CLI,
                                        "upgrade",
                                        "--json",
                                        "--parallel",
                                        "100",
                                        "--port",
                                        Port(),
                                        "--type",
                                        "firmware"};
    // The dead gateway is left out, so that status 0 can be expected.
    for (int i = 0; i < LIVE_GATEWAYS; ++i) {
        vecArgs.push_back(LiveGateway(i));
    }
    vecArgs.push_back(File("fw.bin"));
    // Opened without O_CLOEXEC and before the start, so the command inherits all 40 of them.
    std::vector<int> vecInherited;
    for (int i = 0; i < 40; ++i) {
        vecInherited.push_back(open("/dev/null", O_RDONLY));
    }
    CChildProcess cli;
    // The result is kept and asserted only after the 40 descriptors are closed; an ASSERT here
    // would leave them open for the tests that follow.
    const bool bStarted = cli.Start(vecArgs);
    for (const int hInherited : vecInherited) {
        close(hInherited);
    }
    ASSERT_TRUE(bStarted);
    const CProcessResult upgrade = cli.Wait(std::chrono::seconds(120));

    EXPECT_EQ(upgrade.nExitStatus, 0) << upgrade.strStdout << upgrade.strStderr;
    // Compares all of standard error, so the notice must come once and nothing may follow it. The
    // twelve gateways fit within the 16, so a transfer that has to wait does so for a descriptor
    // and not for its turn.
    EXPECT_EQ(upgrade.strStderr,
              "voipupgrade-cli: upgrading at most 16 gateways at once, not 100: the process may "
              "open no more than 64 files\n");
    ExpectEveryLiveGatewayHasTheImage();
    std::istringstream lines(upgrade.strStdout);
    int nResults = 0;
    for (std::string strLine; std::getline(lines, strLine);) {
        const nlohmann::json object = nlohmann::json::parse(strLine);
        if (object.contains("result")) {
            ++nResults;
            EXPECT_EQ(object["result"], "complete") << strLine;
            // Waiting for a descriptor must not count as an attempt.
            EXPECT_EQ(object["attempts"], 1) << strLine;
        }
    }
    EXPECT_EQ(nResults, LIVE_GATEWAYS);
}

// A name that does not resolve fails alone; the other gateway is upgraded.
TEST_F(RealFleetTest, NameThatDoesNotResolveIsThatGatewaysFailureOnly) {
    const CProcessResult upgrade = Cli({"upgrade", "--port", Port(), "--type", "firmware",
                                        LiveGateway(0), "gateway.invalid", File("fw.bin")});

    EXPECT_EQ(upgrade.nExitStatus, 1) << upgrade.strStdout << upgrade.strStderr;
    EXPECT_EQ(ReadFileBytes(m_vecServers[0]->PathOf("GATEFIRM.BIN")),
              ReadFileBytes(m_local / "fw.~~~"));
    // The reason must be reported once only, under the host's prefix. The resolver's own text
    // after the name is left unchecked, since it depends on the system.
    const std::vector<std::string> vecFailure = LinesStartingWith(
        upgrade.strStdout, "gateway.invalid: Unable to resolve host gateway.invalid");
    EXPECT_EQ(vecFailure.size(), 1U) << upgrade.strStdout;
    const std::vector<std::string> vecRow =
        LinesStartingWith(upgrade.strStdout, "gateway.invalid ");
    ASSERT_EQ(vecRow.size(), 1U);
    EXPECT_NE(vecRow[0].find(" failed "), std::string::npos);
}

// With a single gateway the output has no host prefix, so the reason must be the very first text.
// Nothing is sent, so the test needs no server and names no port.
TEST_F(FleetCommandTest, SingleNameThatDoesNotResolveFailsWithItsReason) {
    const CProcessResult upgrade =
        Cli({"upgrade", "--type", "firmware", "gateway.invalid", File("fw.bin")});

    EXPECT_EQ(upgrade.nExitStatus, 1);
    EXPECT_EQ(upgrade.strStdout.rfind("Unable to resolve host gateway.invalid: ", 0), 0U)
        << upgrade.strStdout;
}

// One faulty command line. The words FILE, DIR, EMPTY and TWO in its arguments stand for paths in
// the temporary folder, which are not known when the cases are listed.
struct CUsageCase {
    // Becomes part of the test's name, where gtest takes only letters, digits and underscores, and
    // must differ from the other cases' names.
    const char* pszName;
    std::vector<std::string> vecArgs;  // after "upgrade --type firmware"
    // A part of the message expected on standard error.
    const char* pszWhy;
};

// Takes the parameter through WithParamInterface because FleetCommandTest already derives from
// ::testing::Test; TestWithParam would bring in a second copy of that base.
class FleetUsageTest : public FleetCommandTest, public ::testing::WithParamInterface<CUsageCase> {};

TEST_P(FleetUsageTest, IsAUsageError) {
    std::vector<std::string> vecArgs = {"upgrade", "--type", "firmware"};
    for (const std::string& strArg : GetParam().vecArgs) {
        // Only an argument that equals one of the words exactly is replaced; all others, the empty
        // string included, are passed on as they are.
        vecArgs.push_back(strArg == "DIR"     ? m_local.Path().string()
                          : strArg == "FILE"  ? File("fw.bin")
                          : strArg == "EMPTY" ? File("empty.txt")
                          : strArg == "TWO"   ? File("two.txt")
                                              : strArg);
    }
    // The hosts file exists and can be read but names no gateway, which must be reported just like
    // giving no host at all.
    WriteFileBytes(m_local / "empty.txt", "# nothing yet\n\n");
    WriteFileBytes(m_local / "two.txt", "127.0.10.1\n127.0.10.2 127.0.10.3\n");

    const CProcessResult upgrade = Cli(vecArgs);

    // Status 2 tells a wrong command line from a failed upgrade, which gives 1. The empty standard
    // output shows that no transfer was reported before the error was found.
    EXPECT_EQ(upgrade.nExitStatus, 2);
    EXPECT_EQ(upgrade.strStdout, "");
    EXPECT_NE(upgrade.strStderr.find(GetParam().pszWhy), std::string::npos) << upgrade.strStderr;
    EXPECT_NE(upgrade.strStderr.find("usage: "), std::string::npos);
}

// The last operand is taken as the file: FILE alone therefore leaves no gateway, and no operand at
// all leaves no file. The numbers and addresses include forms that C's own parsers accept, such as
// 0x10, +3 and 127.1, and that the command must refuse.
INSTANTIATE_TEST_SUITE_P(
    Lines, FleetUsageTest,
    ::testing::Values(
        CUsageCase{"NoHost", {"FILE"}, "no gateway"},
        CUsageCase{"HostsFileWithNoHost", {"--hosts", "EMPTY", "FILE"}, "no gateway"},
        CUsageCase{"NoFile", {}, "FILE is required"},
        CUsageCase{"ParallelZero", {"--parallel", "0", "127.0.0.1", "FILE"}, "--parallel"},
        CUsageCase{"ParallelNotANumber", {"--parallel", "many", "127.0.0.1", "FILE"}, "--parallel"},
        CUsageCase{"NegativeRetries", {"--retries", "-1", "127.0.0.1", "FILE"}, "--retries"},
        CUsageCase{"MissingHostsFile", {"--hosts", "/nonexistent/hosts", "FILE"}, "--hosts"},
        CUsageCase{"HostsFileIsAFolder", {"--hosts", "DIR", "FILE"}, "--hosts"},
        CUsageCase{"EmptyHost", {"", "FILE"}, "empty"},
        CUsageCase{"HostsFileWithTwoHostsOnALine", {"--hosts", "TWO", "FILE"}, "two.txt, line 2: "},
        CUsageCase{"HostWithALeadingZero", {"127.0.1.010", "FILE"}, "\"127.0.1.010\" is neither"},
        CUsageCase{"HostInShortForm", {"127.0.0.1", "127.1", "FILE"}, "\"127.1\" is neither"},
        CUsageCase{
            "ParallelInHexadecimal", {"--parallel", "0x10", "127.0.0.1", "FILE"}, "--parallel"},
        CUsageCase{"RetriesWithAPlus", {"--retries", "+3", "127.0.0.1", "FILE"}, "--retries"}),
    [](const ::testing::TestParamInfo<CUsageCase>& info) { return info.param.pszName; });

// Gateways that never answer keep the fleet running, each tried again and again, until Ctrl-C:
// then the summary still comes, every gateway interrupted, and the status is 1.
TEST_F(FleetCommandTest, CtrlCEndsTheFleetWithItsSummary) {
    // Twenty retries allow 21 attempts for each gateway, which keeps the fleet busy until the
    // interruption.
    std::vector<std::string> vecArgs = {VOIPUPGRADE_CLI, "upgrade",  "--port",    "6999",
                                        "--type",        "firmware", "--retries", "20"};
    for (int i = 30; i < 34; ++i) {
        vecArgs.push_back("127.0.0." + std::to_string(i));
    }
    vecArgs.push_back(File("fw.bin"));
    CChildProcess cli;
    ASSERT_TRUE(cli.Start(vecArgs));
    // Waits up to 1000 x 10 ms, about 10 seconds, for the last gateway listed to begin its
    // session, so that the interruption comes in the middle of the work. If the line never
    // appears, the interruption is sent all the same and the checks below decide.
    for (int nWait = 0; nWait < 1000; ++nWait) {
        if (LinesStartingWith(cli.OutputSoFar(), "127.0.0.33: Starting TFTP session").size() == 1) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    cli.Interrupt();
    const CProcessResult result = cli.Wait(std::chrono::seconds(30));

    EXPECT_FALSE(result.bHung);
    EXPECT_EQ(result.nExitStatus, 1) << result.strStdout << result.strStderr;
    // An interrupted gateway counts as failed, with the interruption as its reason. Standard
    // output is still open here, so the summary is looked for there and not on standard error.
    for (int i = 30; i < 34; ++i) {
        const std::string strHost = "127.0.0." + std::to_string(i);
        const std::vector<std::string> vecRow = LinesStartingWith(result.strStdout, strHost + " ");
        ASSERT_EQ(vecRow.size(), 1U) << result.strStdout;
        EXPECT_NE(vecRow[0].find(" failed "), std::string::npos);
        EXPECT_NE(vecRow[0].find(" interrupted"), std::string::npos);
    }
}

}  // namespace
