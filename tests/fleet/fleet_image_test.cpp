// What the gateways of a fleet receive when another image takes the name of the fleet's own while
// the fleet is under way: many files share one image name (rel42.bin and rel42.hst both give
// rel42.~~~), and a pack of one puts its image where the image of the other was.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fleet/fleet_image.h"
#include "fleet/fleet_runner.h"
#include "image/prepare_upgrade_file.h"
#include "platform/poll_event_loop.h"
#include "tests/support/fake_tftp_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/servers_at_one_port.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* REMOTE_NAME = "GATEFIRM.BIN";

// Packs the other file, as an operator would beside the fleet, once the first attempt of the
// fleet has ended: the later gateways, and the retries, are all sent after it.
class CPackAfterFirstAttempt final : public IFleetObserver {
public:
    explicit CPackAfterFirstAttempt(std::string strOtherFile)
        : m_strOtherFile(std::move(strOtherFile)) {}

    bool bPacked = false;
    bool bReplaced = false;
    std::vector<CGatewayResult> vecResults;

    void OnFleetReport(std::size_t uGateway, const CTftpReport& /*report*/,
                       bool bFinal) override {
        if (bFinal && uGateway != WHOLE_FLEET && !bPacked) {
            bPacked = true;
            bReplaced =
                !PrepareUpgradeFile(m_strOtherFile.c_str(), UpgradeFileType::VoiceCoders).empty();
        }
    }
    void OnGatewayResult(std::size_t /*uGateway*/, const CGatewayResult& /*result*/) override {}
    void OnFleetProgress(const CFleetProgress& /*progress*/) override {}
    void OnFleetDone(const std::vector<CGatewayResult>& vecDone) override { vecResults = vecDone; }

private:
    std::string m_strOtherFile;
};

struct CFleetImageCase {
    const char* pszName;
    std::vector<bool> vecRefusesOnce;  // one for each gateway: an ERROR for its first request
    unsigned nRetries;
};

void PrintTo(const CFleetImageCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class FleetImageTest : public ::testing::TestWithParam<CFleetImageCase> {
protected:
    FleetImageTest() : m_loop(CPollEventLoop::Clock::Virtual) {}

    // One gateway listens at 127.0.0.1; several at 127.0.0.40 and on, all at one port.
    void StartGateways(const std::vector<bool>& vecRefusesOnce) {
        for (std::size_t i = 0; i < vecRefusesOnce.size(); ++i) {
            m_vecHosts.push_back(vecRefusesOnce.size() == 1 ? "127.0.0.1"
                                                            : "127.0.0." + std::to_string(40 + i));
        }
        m_vecServers = StartServersAtOnePort<CFakeTftpServer>(m_vecHosts, [this] {
            return std::make_unique<CFakeTftpServer>(m_loop, [this] { return m_loop.NowMs(); });
        });
        ASSERT_EQ(m_vecServers.size(), m_vecHosts.size()) << "no port free at every address";
        for (std::size_t i = 0; i < vecRefusesOnce.size(); ++i) {
            if (vecRefusesOnce[i]) {
                m_vecServers[i]->AddRule(
                    {1, FakeReply::SendInstead, TftpError(2, "Access violation")});
            }
        }
    }

    CPollEventLoop m_loop;
    CTempDir m_dir;
    std::vector<std::unique_ptr<CFakeTftpServer>> m_vecServers;
    std::vector<std::string> m_vecHosts;
};

// One at a time, so that the pack comes between two of the fleet's transfers: every gateway, on
// its first attempt or its retry, receives the image that the fleet made, never the one packed
// after it. Windows may refuse the pack the name of an image held open, which the pack then
// reports as its failure; the gateways receive the fleet's image either way.
TEST_P(FleetImageTest, EveryGatewayReceivesTheImageTheFleetMade) {
    const CFleetImageCase& test = GetParam();
#ifdef _WIN32
    if (test.vecRefusesOnce.size() > 1) {
        GTEST_SKIP() << "Wine reports a datagram from 127.0.0.N as one from 127.0.0.1";
    }
#endif
    StartGateways(test.vecRefusesOnce);
    WriteFileBytes(m_dir / "rel42.bin", PatternBytes(20000, 3));
    WriteFileBytes(m_dir / "rel42.hst", PatternBytes(7000, 8));
    CPackAfterFirstAttempt observer(m_dir.File("rel42.hst"));
    CFleetImage image(m_loop, observer);
    image.Prepare(m_dir.File("rel42.bin"), UpgradeFileType::Firmware, 512);
    m_loop.RunUntil([&image] { return image.IsDone(); });
    CPreparedUpgrade& prepared = image.Prepared();
    ASSERT_TRUE(prepared.IsReady());
    const std::string strMade = ReadFileBytes(m_dir / "rel42.~~~");
    {
        CFleetRunner runner(m_loop, observer,
                            {std::move(prepared.image),
                             prepared.pszRemoteName,
                             m_vecServers.front()->Port(),
                             1,
                             test.nRetries,
                             {}});
        runner.Start(m_vecHosts);
        m_loop.RunUntil([&runner] { return runner.IsFinished(); });
    }
    m_loop.RunUntil([] { return false; }, 0);

    ASSERT_TRUE(observer.bPacked);
#ifndef _WIN32
    EXPECT_TRUE(observer.bReplaced);
#endif
    EXPECT_EQ(ReadFileBytes(m_dir / "rel42.~~~") != strMade, observer.bReplaced);
    ASSERT_EQ(observer.vecResults.size(), m_vecHosts.size());
    for (std::size_t i = 0; i < m_vecHosts.size(); ++i) {
        SCOPED_TRACE(m_vecHosts[i]);
        EXPECT_TRUE(observer.vecResults[i].bComplete);
        EXPECT_EQ(observer.vecResults[i].nAttempts, test.vecRefusesOnce[i] ? 2U : 1U);
        EXPECT_EQ(m_vecServers[i]->Uploaded(REMOTE_NAME), strMade);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fleets, FleetImageTest,
    ::testing::Values(CFleetImageCase{"SeveralOneAtATime", {false, false, false}, 0},
                      CFleetImageCase{"RetryAfterAFailure", {true}, 1},
                      CFleetImageCase{"RetryAfterTheOthers", {true, false, false}, 1}),
    [](const ::testing::TestParamInfo<CFleetImageCase>& info) { return info.param.pszName; });

}  // namespace
