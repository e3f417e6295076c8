// voipupgrade-cli upgrade while another image takes the name of its own: many files share one
// image name (rel42.bin and rel42.hst both give rel42.~~~), and a pack of one puts its image where
// the image of the other was. Every gateway still receives the image that the upgrade made.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/poll_event_loop.h"
#include "tests/support/fake_tftp_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#ifndef _WIN32
#include "tests/support/servers_at_one_port.h"
#include "tests/support/tftpd_server.h"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* REMOTE_NAME = "GATEFIRM.BIN";
const std::string MADE_IMAGE = "the image the upgrade made";
const std::string PACKED_IMAGE = "the image of rel42.hst";

// The result of the gateway in the JSON Lines of a fleet of one.
nlohmann::json ResultOf(const std::string& strJsonLines) {
    std::istringstream lines(strJsonLines);
    for (std::string strLine; std::getline(lines, strLine);) {
        nlohmann::json object = nlohmann::json::parse(strLine);
        if (object.contains("result")) {
            return object;
        }
    }
    return {};
}

// A scripted gateway that answers on a loop of its own thread from Serve() to Stop(), while the
// test waits for the command line; what it received is read once it has stopped.
class CServedGateway {
public:
    CServedGateway() : m_server(m_loop, [this] { return m_loop.NowMs(); }) {}
    ~CServedGateway() { Stop(); }
    CServedGateway(const CServedGateway&) = delete;
    CServedGateway& operator=(const CServedGateway&) = delete;

    CFakeTftpServer& Server() { return m_server; }

    void Serve() {
        m_thread = std::thread([this] {
            while (!m_bStop) {
                m_loop.RunUntil([this] { return m_bStop.load(); }, 100);
            }
        });
    }
    void Stop() {
        m_bStop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    CPollEventLoop m_loop;
    CFakeTftpServer m_server;
    std::atomic<bool> m_bStop = false;
    std::thread m_thread;
};

class ImageNameTakenTest : public ::testing::Test {
protected:
    ImageNameTakenTest() {
        WriteFileBytes(m_local / "rel42.bin", PatternBytes(150000, 11));
        WriteFileBytes(m_local / "rel42.hst", PatternBytes(9000, 4));
    }

    static CProcessResult Cli(std::vector<std::string> args) {
        args.insert(args.begin(), VOIPUPGRADE_CLI);
        return RunProcess(args);
    }

    std::string File(const char* pszName) const { return m_local.File(pszName); }

    // The other file's image takes the name of the upgrade's, as an operator's pack does.
    CProcessResult PackTheOtherFile() const {
        return Cli({"pack", "--type", "voice-coders", File("rel42.hst")});
    }

    // Which of the two images strBytes is, so that a failure says which one went out.
    static std::string WhichImage(const std::string& strBytes, const std::string& strMade) {
        if (strBytes == strMade) {
            return MADE_IMAGE;
        }
        return strBytes.size() == 512 + 9000 ? PACKED_IMAGE
                                             : std::to_string(strBytes.size()) + " other bytes";
    }

    // What the named image decodes to.
    std::string Extracted(const fs::path& image) const {
        const std::string strOut = File("extracted");
        const CProcessResult inspect = Cli({"inspect", image.string(), "--extract", strOut});
        EXPECT_EQ(inspect.nExitStatus, 0) << inspect.strStdout << inspect.strStderr;
        return ReadFileBytes(strOut);
    }

    CTempDir m_local;
};

// A fleet of one with --json takes a retry: the first attempt is refused, and the pack comes
// before the retry. The retry sends the image the upgrade made, not the pack's. Windows refuses
// the pack the name of an image that the upgrade holds open (Wine does), which the pack then
// reports as its failure, leaving no file of its own; the gateway receives the upgrade's image
// either way.
TEST_F(ImageNameTakenTest, RetryAfterAPackSendsTheImageTheUpgradeMade) {
    CServedGateway gateway;
    ASSERT_TRUE(gateway.Server().Start("127.0.0.1", 0));
    gateway.Server().AddRule({1, FakeReply::SendInstead, TftpError(2, "Access violation")});
    std::string strMade;
    CProcessResult pack;
    gateway.Server().SetRequestHook([&] {
        if (strMade.empty()) {
            strMade = ReadFileBytes(m_local / "rel42.~~~");
            pack = PackTheOtherFile();
        }
    });
    gateway.Serve();
    const CProcessResult upgrade = Cli({"upgrade", "--json", "--retries", "1", "--port",
                                        std::to_string(gateway.Server().Port()), "--type",
                                        "firmware", "127.0.0.1", File("rel42.bin")});
    gateway.Stop();

    EXPECT_EQ(upgrade.nExitStatus, 0) << upgrade.strStdout << upgrade.strStderr;
    ASSERT_FALSE(strMade.empty());
    EXPECT_EQ(WhichImage(gateway.Server().Uploaded(REMOTE_NAME), strMade), MADE_IMAGE);
    const nlohmann::json result = ResultOf(upgrade.strStdout);
    EXPECT_EQ(result["result"], "complete") << upgrade.strStdout;
    EXPECT_EQ(result["attempts"], 2) << upgrade.strStdout;
#ifndef _WIN32
    EXPECT_EQ(pack.nExitStatus, 0) << pack.strStdout << pack.strStderr;
#endif
    EXPECT_EQ(WhichImage(ReadFileBytes(m_local / "rel42.~~~"), strMade),
              pack.nExitStatus == 0 ? PACKED_IMAGE : MADE_IMAGE)
        << pack.strStdout << pack.strStderr;
    EXPECT_EQ(m_local.Names(), std::vector<std::string>({"rel42.bin", "rel42.hst", "rel42.~~~"}));
}

// POSIX only: in.tftpd runs on the Linux side, and Wine cannot tell servers on several loopback
// addresses apart.
#ifndef _WIN32

// Gateways at 127.0.3.1 and on, all at one port: a scripted one first, then in.tftpd.
class ImageNameTakenFleetTest : public ImageNameTakenTest {
protected:
    void SetUp() override {
        std::string strWhyNotHere;
        if (!CTftpdServer::CanRunHere(&strWhyNotHere) && !CTftpdServer::MustRun()) {
            GTEST_SKIP() << strWhyNotHere;
        }
        const std::vector<std::string> vecAddresses = {"127.0.3.2", "127.0.3.3", "127.0.3.4"};
        for (int nTry = 0; nTry < 10 && !m_bStarted; ++nTry) {
            m_vecServers = StartServersAtOnePort<CTftpdServer>(
                vecAddresses, [] { return std::make_unique<CTftpdServer>(); });
            m_bStarted = m_vecServers.size() == vecAddresses.size() &&
                         m_first.Server().Start("127.0.3.1", m_vecServers.front()->Port());
        }
        ASSERT_TRUE(m_bStarted) << "no port free at every address";
        m_vecHosts = {"127.0.3.1"};
        m_vecHosts.insert(m_vecHosts.end(), vecAddresses.begin(), vecAddresses.end());
    }

    std::string Port() const { return std::to_string(m_vecServers.front()->Port()); }

    bool m_bStarted = false;
    CServedGateway m_first;
    std::vector<std::unique_ptr<CTftpdServer>> m_vecServers;
    std::vector<std::string> m_vecHosts;
};

// One gateway at a time, and the pack while the first one's transfer is under way: the gateways
// after it receive the image the upgrade made, as the first does.
TEST_F(ImageNameTakenFleetTest, PackDuringTheFleetReachesNoGateway) {
    std::string strMade;
    CProcessResult pack;
    m_first.Server().SetRequestHook([&] {
        strMade = ReadFileBytes(m_local / "rel42.~~~");
        pack = PackTheOtherFile();
    });
    m_first.Serve();
    std::vector<std::string> vecArgs = {"upgrade", "--parallel", "1",       "--port",
                                        Port(),    "--type",     "firmware"};
    vecArgs.insert(vecArgs.end(), m_vecHosts.begin(), m_vecHosts.end());
    vecArgs.push_back(File("rel42.bin"));
    const CProcessResult upgrade = Cli(vecArgs);
    m_first.Stop();

    EXPECT_EQ(upgrade.nExitStatus, 0) << upgrade.strStdout << upgrade.strStderr;
    EXPECT_EQ(pack.nExitStatus, 0) << pack.strStdout << pack.strStderr;
    ASSERT_FALSE(strMade.empty());
    EXPECT_EQ(WhichImage(ReadFileBytes(m_local / "rel42.~~~"), strMade), PACKED_IMAGE);
    EXPECT_EQ(WhichImage(m_first.Server().Uploaded(REMOTE_NAME), strMade), MADE_IMAGE);
    for (const auto& pServer : m_vecServers) {
        const std::string strReceived =
            ReadFileBytesOnceComplete(pServer->PathOf(REMOTE_NAME), strMade.size());
        EXPECT_EQ(WhichImage(strReceived, strMade), MADE_IMAGE) << pServer->Address();
    }
    EXPECT_TRUE(Extracted(m_vecServers.back()->PathOf(REMOTE_NAME)) ==
                ReadFileBytes(m_local / "rel42.bin"));
}

class ImageNameTakenSingleTest : public ImageNameTakenTest {
protected:
    void SetUp() override { START_TFTPD_OR_SKIP(m_server); }

    CTftpdServer m_server;
};

// The single upgrade makes its image and sends it at once: another image takes the name in
// between, the moment the upgrade has given its own image that name, by a rename that the library
// preloaded into the command line makes.
TEST_F(ImageNameTakenSingleTest, ImageTakingTheNameRightAfterTheMakingReachesNoGateway) {
    const fs::path other = m_local / "other";
    fs::create_directory(other);
    fs::copy_file(m_local / "rel42.hst", other / "rel42.hst");
    ASSERT_EQ(Cli({"pack", "--type", "voice-coders", (other / "rel42.hst").string()}).nExitStatus,
              0);
    const std::string strOther = ReadFileBytes(other / "rel42.~~~");
    const char* pszAsanOptions = std::getenv("ASAN_OPTIONS");
    // The preloaded library comes before the sanitizers' runtime, which they take for a fault.
    const std::string strAsanOptions =
        std::string(pszAsanOptions != nullptr ? pszAsanOptions : "") + ":verify_asan_link_order=0";

    const CProcessResult upgrade = RunProcess(
        {"/usr/bin/env", std::string("LD_PRELOAD=") + VOIP_RENAME_HOOK,
         "ASAN_OPTIONS=" + strAsanOptions, "VOIP_RENAME_HOOK_TARGET=" + File("rel42.~~~"),
         "VOIP_RENAME_HOOK_REPLACEMENT=" + (other / "rel42.~~~").string(), VOIPUPGRADE_CLI,
         "upgrade", "--port", std::to_string(m_server.Port()), "--type", "firmware", "127.0.0.1",
         File("rel42.bin")});

    ASSERT_EQ(upgrade.nExitStatus, 0) << upgrade.strStdout << upgrade.strStderr;
    EXPECT_FALSE(fs::exists(other / "rel42.~~~"));
    EXPECT_TRUE(ReadFileBytes(m_local / "rel42.~~~") == strOther);
    const std::string strSent = "Bytes sent: ";
    const std::size_t uSent =
        std::stoul(upgrade.strStdout.substr(upgrade.strStdout.rfind(strSent) + strSent.size()));
    ReadFileBytesOnceComplete(m_server.PathOf(REMOTE_NAME), uSent);
    EXPECT_TRUE(Extracted(m_server.PathOf(REMOTE_NAME)) == ReadFileBytes(m_local / "rel42.bin"))
        << "the gateway received an image of another file";
}

#endif

}  // namespace
