// The image made on a thread of its own, as the session, the command line and the fleet make it:
// what reaches the owner through the loop, and what an end before the image is done leaves.

#include "tftp/preparation_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/poll_event_loop.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tftp/report_text.h"
#include "tftp/tftp_options.h"

namespace {

// Bytes that hardly compress take the compression seconds, so the end comes in the middle of it.
constexpr std::size_t LARGE_FIRMWARE_SIZE = 48u * 1024u * 1024u;

// The loop of the test, which notes each wake that the job asks for and may refuse to be woken at
// all, as a loop out of descriptors does.
class CNotingLoop final : public IEventLoop {
public:
    explicit CNotingLoop(IEventLoop& inner) : m_inner(inner) {}

    bool bRefuseWakes = false;
    std::atomic<int> nWakes{0};

    TimerId SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) override {
        return m_inner.SetTimer(uDelayMs, eKind, std::move(fnProc));
    }
    void KillTimer(TimerId uTimerId) override { m_inner.KillTimer(uTimerId); }
    bool WatchSocket(SocketHandle hSocket, ISocketOwner* pOwner) override {
        return m_inner.WatchSocket(hSocket, pOwner);
    }
    void UnwatchSocket(SocketHandle hSocket) override { m_inner.UnwatchSocket(hSocket); }
    std::uint64_t NowMs() const override { return m_inner.NowMs(); }
    WakeId AddWake(WakeProc fnProc, std::error_code& error) override {
        if (bRefuseWakes) {
            error = std::make_error_code(std::errc::too_many_files_open);
            return NO_WAKE;
        }
        return m_inner.AddWake(std::move(fnProc), error);
    }
    void RemoveWake(WakeId uWakeId) override { m_inner.RemoveWake(uWakeId); }
    void Wake(WakeId uWakeId) override {
        ++nWakes;
        m_inner.Wake(uWakeId);
    }
    void ExpectWake(WakeId uWakeId) override { m_inner.ExpectWake(uWakeId); }

private:
    IEventLoop& m_inner;
};

class PreparationJobTest : public testing::Test {
protected:
    // The job's owner goes with the job once it has heard of it, as the session does.
    void Start(const std::string& strName, UpgradeFileType eType) {
        m_pJob = std::make_unique<CPreparationJob>(m_loop, SystemFileApi(), m_dir.File(strName),
                                                   eType, TftpMaxFileSize(TFTP_BLOCK_SIZE),
                                                   [this](CPreparedUpgrade&& prepared) {
                                                       m_done.emplace(std::move(prepared));
                                                       m_pJob.reset();
                                                   });
    }
    bool RunUntilDone() {
        return m_inner.RunUntil([this] { return m_done.has_value(); });
    }
    // Waits in real time, with a bound only so that a fault fails rather than hangs.
    static bool WaitFor(const std::function<bool()>& fnDone) {
        for (int nWait = 0; nWait < 6000 && !fnDone(); ++nWait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return fnDone();
    }
    bool CompressionStarted() const {
        for (const std::string& strName : m_dir.Names()) {
            if (strName.rfind("fw.CMP", 0) == 0) {
                return true;
            }
        }
        return false;
    }

    CPollEventLoop m_inner{CPollEventLoop::Clock::Virtual};
    CNotingLoop m_loop{m_inner};
    CTempDir m_dir;
    std::unique_ptr<CPreparationJob> m_pJob;
    std::optional<CPreparedUpgrade> m_done;
};

struct CDeliveryCase {
    const char* pszName;
    const char* pszFile;  // written when its contents are given
    std::optional<std::string> contents;
    UpgradeFileType eType;
    const char* pszRemoteName;  // null: no image comes of it
    const char* pszImage;       // the image's name, or the start of the failure's text
};

void PrintTo(const CDeliveryCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class PreparationDeliveryTest : public PreparationJobTest,
                                public testing::WithParamInterface<CDeliveryCase> {};

// The result comes on the loop's thread when the loop turns, never from inside the start, and the
// owner may end the job while it hears of it.
TEST_P(PreparationDeliveryTest, ReachesTheOwnerThroughTheLoop) {
    const CDeliveryCase& test = GetParam();
    if (test.contents) {
        WriteFileBytes(m_dir / test.pszFile, *test.contents);
    }
    Start(test.pszFile, test.eType);
    EXPECT_FALSE(m_done.has_value());
    ASSERT_TRUE(RunUntilDone());
    EXPECT_EQ(m_pJob, nullptr);
    if (test.pszRemoteName == nullptr) {
        EXPECT_FALSE(m_done->IsReady());
        EXPECT_EQ(ReportText(m_done->failure), test.pszImage + m_dir.File(test.pszFile) + ".\r\n");
        return;
    }
    ASSERT_TRUE(m_done->IsReady());
    EXPECT_STREQ(m_done->pszRemoteName, test.pszRemoteName);
    EXPECT_EQ(m_done->image.Path(), m_dir.File(test.pszImage));
}

const char* const NOT_MADE = "Unable to make the upgrade image of ";

INSTANTIATE_TEST_SUITE_P(
    Cases, PreparationDeliveryTest,
    testing::Values(CDeliveryCase{"Firmware", "fw.bin", PatternBytes(20000, 3),
                                  UpgradeFileType::Firmware, "GATEFIRM.BIN", "fw.~~~"},
                    CDeliveryCase{"VoiceCoders", "vc.hst", PatternBytes(3000, 5),
                                  UpgradeFileType::VoiceCoders, "ACBIN.HST", "vc.~~~"},
                    CDeliveryCase{"MissingFile", "fw.bin", std::nullopt, UpgradeFileType::Firmware,
                                  nullptr, NOT_MADE}),
    [](const testing::TestParamInfo<CDeliveryCase>& info) { return info.param.pszName; });

// An operator who gives up while a large firmware is compressed: the job ends within a block,
// the compressed file and the partial image go, and the owner hears nothing more.
TEST_F(PreparationJobTest, EndBeforeTheImageIsDoneLeavesOnlyTheOperatorsFile) {
    WriteFileBytes(m_dir / "fw.bin", NoiseBytes(LARGE_FIRMWARE_SIZE, 5));
    Start("fw.bin", UpgradeFileType::Firmware);
    ASSERT_TRUE(WaitFor([this] { return CompressionStarted(); }));
    m_pJob.reset();
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"fw.bin"}));
    m_inner.RunUntil([] { return false; }, 0);
    EXPECT_FALSE(m_done.has_value());
    EXPECT_EQ(m_loop.nWakes.load(), 0);
}

// The job's thread asked for its wake, and the job went before the loop turned: the wake finds
// nobody to tell. The image was complete by then, and stays as every image made does.
TEST_F(PreparationJobTest, WakeThatComesAfterTheJobWentDoesNothing) {
    WriteFileBytes(m_dir / "fw.bin", PatternBytes(20000, 3));
    Start("fw.bin", UpgradeFileType::Firmware);
    ASSERT_TRUE(WaitFor([this] { return m_loop.nWakes.load() > 0; }));
    m_pJob.reset();
    m_inner.RunUntil([] { return false; });
    EXPECT_FALSE(m_done.has_value());
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"fw.bin", "fw.~~~"}));
}

// Without a wake the result could never be handed over: the job fails at once, and says so through
// the loop all the same.
TEST_F(PreparationJobTest, LoopThatCannotBeWokenGivesAFailureLater) {
    WriteFileBytes(m_dir / "fw.bin", PatternBytes(20000, 3));
    m_loop.bRefuseWakes = true;
    Start("fw.bin", UpgradeFileType::Firmware);
    EXPECT_FALSE(m_done.has_value());
    ASSERT_TRUE(RunUntilDone());
    EXPECT_FALSE(m_done->IsReady());
    EXPECT_EQ(ReportText(m_done->failure), NOT_MADE + m_dir.File("fw.bin") + ".\r\n");
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"fw.bin"}));
}

}  // namespace
