// voipupgrade-cli put and get against a real in.tftpd on loopback.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"
#include "tests/support/transfer_log.h"

namespace fs = std::filesystem;

namespace {

// 65534 full blocks of 512 bytes and a last one of 511, 33553919 bytes in all. That last block has
// number 65535, the highest a 16-bit block number can hold. With one byte more, block 65535 would
// be full and an empty block 65536 would have to follow to mark the end.
constexpr std::size_t LARGEST_FILE = 65534u * 512u + 511u;

// The same size and seed give the same bytes on every run, as the C++ standard fixes the output of
// mt19937, so a failure can be repeated. Any byte value can occur, NUL and line ends included,
// which shows up a transfer that treats the content as text.
std::string MakeContent(std::size_t uSize, unsigned uSeed) {
    std::mt19937 random(uSeed);
    std::string strContent(uSize, '\0');
    for (char& c : strContent) {
        c = static_cast<char>(random() & 0xFF);
    }
    return strContent;
}

// To be compared with output that has been through MaskTransferLog, hence the letter N in place of
// a socket number.
std::string CompletedTransfer(const std::string& strFinal) {
    return "Starting TFTP session\r\nConnected to IP 127.0.0.1, socket N.\r\n"
           "Transferring data.\r\n" +
           strFinal + "\r\n";
}

// GoogleTest builds a new fixture for each test, so each has a server and a local folder of its
// own and can reuse file names.
class TransferCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        START_TFTPD_OR_SKIP(m_server);
        m_local = m_tempDir.Path();
    }

    // Takes the arguments by value because the program's path has to be put in front of them; the
    // callers give only what follows it.
    CProcessResult Cli(std::vector<std::string> args) const {
        args.insert(args.begin(), VOIPUPGRADE_CLI);
        return RunProcess(args);
    }
    CProcessResult Put(const fs::path& file) const {
        return Cli({"put", "--port", Port(), "127.0.0.1", file.string()});
    }
    CProcessResult Get(const std::string& strRemote, const fs::path& dir) const {
        return Cli({"get", "--port", Port(), "127.0.0.1", strRemote, dir.string()});
    }
    std::string Port() const { return std::to_string(m_server.Port()); }

    CTftpdServer m_server;
    CTempDir m_tempDir;
    fs::path m_local;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class RoundTripTest : public TransferCommandsTest,
                      public ::testing::WithParamInterface<std::size_t> {};

TEST_P(RoundTripTest, PutThenGetGivesTheSameBytes) {
    const std::size_t uSize = GetParam();
    const std::string strContent = MakeContent(uSize, static_cast<unsigned>(uSize));
    const std::string strName = "file" + std::to_string(uSize) + ".bin";
    WriteFileBytes(m_local / strName, strContent);

    const CProcessResult put = Put(m_local / strName);
    EXPECT_EQ(put.nExitStatus, 0) << put.strStdout << put.strStderr;
    EXPECT_EQ(MaskTransferLog(put.strStdout),
              CompletedTransfer("File upload complete. Bytes sent: " + std::to_string(uSize)));
    EXPECT_EQ(put.strStderr, "");
    // Stops the test when the upload is wrong, since the download below fetches this very file.
    ASSERT_EQ(ReadFileBytes(m_server.PathOf(strName)), strContent);

    // The download keeps the remote name, which is also the name of the source in m_local. In a
    // folder of its own it can't be confused with that source, which would match even if nothing
    // had been written.
    const fs::path back = m_local / "back";
    fs::create_directories(back);
    const CProcessResult get = Get(strName, back);
    EXPECT_EQ(get.nExitStatus, 0) << get.strStdout << get.strStderr;
    EXPECT_EQ(MaskTransferLog(get.strStdout),
              CompletedTransfer("File download complete. Bytes received: " + std::to_string(uSize) +
                                "."));
    EXPECT_EQ(ReadFileBytes(back / strName), strContent);
}

// A transfer ends with a block shorter than 512 bytes, so the sizes sit around that edge: 0 is a
// single empty block, 511 a single short one, 512 a full block and an empty one, 513 a full block
// and one byte. 1 MiB is 2048 full blocks and an empty one.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundTripTest,
                         ::testing::Values(0u, 511u, 512u, 513u, 1024u * 1024u, LARGEST_FILE));

// in.tftpd grants blksize and tsize but not windowsize: the window stays one block, and the line
// after "Connected" says what was granted.
TEST_F(TransferCommandsTest, OptionsGrantedByTheServerAreUsedAndNamed) {
    // Three full blocks at the block size asked for, 4284 bytes, so the end is marked by an empty
    // fourth block.
    const std::size_t uSize = 3 * 1428;
    const std::string strContent = MakeContent(uSize, 3);
    WriteFileBytes(m_local / "opt.bin", strContent);
    const std::string strOptions =
        "Options: blksize 1428, tsize " + std::to_string(uSize) + ".\r\n";
    const auto completed = [&strOptions](const std::string& strFinal) {
        return "Starting TFTP session\r\nConnected to IP 127.0.0.1, socket N.\r\n" + strOptions +
               "Transferring data.\r\n" + strFinal + "\r\n";
    };

    const CProcessResult put = Cli({"put", "--port", Port(), "--blksize", "1428", "--windowsize",
                                    "16", "--tsize", "127.0.0.1", (m_local / "opt.bin").string()});
    EXPECT_EQ(put.nExitStatus, 0) << put.strStdout << put.strStderr;
    EXPECT_EQ(MaskTransferLog(put.strStdout),
              completed("File upload complete. Bytes sent: " + std::to_string(uSize)));
    ASSERT_EQ(ReadFileBytes(m_server.PathOf("opt.bin")), strContent);

    const fs::path back = m_local / "back";
    fs::create_directories(back);
    const CProcessResult get = Cli({"get", "--port", Port(), "--blksize", "1428", "--windowsize",
                                    "16", "--tsize", "127.0.0.1", "opt.bin", back.string()});
    EXPECT_EQ(get.nExitStatus, 0) << get.strStdout << get.strStderr;
    EXPECT_EQ(MaskTransferLog(get.strStdout),
              completed("File download complete. Bytes received: " + std::to_string(uSize) + "."));
    EXPECT_EQ(ReadFileBytes(back / "opt.bin"), strContent);
}

TEST_F(TransferCommandsTest, FileOneByteTooLargeIsRefusedBeforeAnyRequest) {
    // 33553920 bytes, exactly 65535 full blocks.
    WriteFileBytes(m_local / "big.bin", std::string(LARGEST_FILE + 1, 'x'));
    const CProcessResult put = Put(m_local / "big.bin");
    EXPECT_EQ(put.nExitStatus, 1);
    EXPECT_EQ(put.strStdout.find("Starting TFTP session"), std::string::npos) << put.strStdout;
    EXPECT_TRUE(put.strStdout.ends_with("\r\n")) << put.strStdout;
    EXPECT_FALSE(fs::exists(m_server.PathOf("big.bin")));
}

TEST_F(TransferCommandsTest, MissingRemoteFileEndsWithTheServersErrorAndNoLocalFile) {
    const CProcessResult get = Get("absent.bin", m_local);
    EXPECT_EQ(get.nExitStatus, 1);
    // Compared unmasked: the error is the server's answer to the request itself, so no "Connected"
    // line with a socket number comes before it.
    EXPECT_EQ(get.strStdout, "Starting TFTP session\r\nRemote error: File not found\r\n");
    EXPECT_FALSE(fs::exists(m_local / "absent.bin"));
}

TEST_F(TransferCommandsTest, ChecksBeforeTheTransferUseTheDialogsTexts) {
    const CProcessResult put = Put(m_local / "absent.bin");
    EXPECT_EQ(put.nExitStatus, 1);
    EXPECT_EQ(put.strStdout, "File not found\r\n");

    // A directory given as the file to send gets the same text as a missing file.
    const CProcessResult folder = Put(m_local);
    EXPECT_EQ(folder.nExitStatus, 1);
    EXPECT_EQ(folder.strStdout, "File not found\r\n");

    const CProcessResult get = Get("x.bin", m_local / "absent");
    EXPECT_EQ(get.nExitStatus, 1);
    EXPECT_EQ(get.strStdout, "Target directory does not exist.\r\n");
}

TEST_F(TransferCommandsTest, ServerThatNeverAnswersTimesOut) {
    // The file has to exist, or put would end with "File not found" before it sent a request.
    WriteFileBytes(m_local / "a.bin", "abc");
    m_server.Stop();
    const CProcessResult put = Put(m_local / "a.bin");
    EXPECT_EQ(put.nExitStatus, 1);
    EXPECT_EQ(put.strStdout,
              "Starting TFTP session\r\n"
              "Inactivity timeout occurred while attempting to establish a connection.\r\n");
}

// ... | head -1 on a large file: once the reader has gone, the transfer is ended and fails with
// status 1, not by SIGPIPE, and a download leaves no file behind.
TEST_F(TransferCommandsTest, ClosedOutputEndsTheTransfer) {
    // The largest file keeps the transfer going for long enough that the output is closed while it
    // still runs.
    const std::string strContent = MakeContent(LARGEST_FILE, 7);
    WriteFileBytes(m_local / "up.bin", strContent);
    WriteFileBytes(m_server.PathOf("down.bin"), strContent);
    const fs::path back = m_local / "back";
    fs::create_directories(back);
    const std::vector<std::vector<std::string>> COMMANDS = {
        {"put", "--port", Port(), "127.0.0.1", (m_local / "up.bin").string()},
        {"get", "--port", Port(), "127.0.0.1", "down.bin", back.string()}};
    for (std::vector<std::string> vecArgs : COMMANDS) {
        vecArgs.insert(vecArgs.begin(), VOIPUPGRADE_CLI);
        int pipeEnds[2];
        // With O_CLOEXEC the program doesn't inherit the read end. A copy of its own would keep
        // the pipe open, and its writes would not fail once the test had closed the other copy.
        ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        CChildProcess cli;
        ASSERT_TRUE(cli.Start(vecArgs, pipeEnds[1]));
        // The test gives up its own write end, so that the read below returns 0 if the program
        // ends without output, where it would otherwise block for ever.
        close(pipeEnds[1]);
        char cFirst = 0;
        // Waiting for one byte makes sure the program has started and written to the pipe before
        // the reader goes away.
        EXPECT_EQ(read(pipeEnds[0], &cFirst, 1), 1);
        close(pipeEnds[0]);
        const CProcessResult result = cli.Wait(std::chrono::seconds(60));

        // Element 0 is the program's path, so element 1 names the command, put or get, in a
        // failure.
        EXPECT_FALSE(result.bHung) << vecArgs[1];
        EXPECT_EQ(result.nExitStatus, 1) << vecArgs[1] << result.strStderr;
        EXPECT_NE(result.strStderr.find("standard output could not be written"), std::string::npos)
            << vecArgs[1] << result.strStderr;
    }
    EXPECT_FALSE(fs::exists(back / "down.bin"));
}

struct CUsageCase {
    const char* pszName;
    std::vector<std::string> args;
};

class UsageTest : public ::testing::TestWithParam<CUsageCase> {};

// Status 2 sets a bad command line apart from a failed transfer, which ends with 1. The usage text
// goes to standard error, and standard output stays empty for whatever reads it. No server is
// started, as these lines must be refused before any is needed.
TEST_P(UsageTest, BadCommandLineIsAUsageError) {
    std::vector<std::string> args = GetParam().args;
    args.insert(args.begin(), VOIPUPGRADE_CLI);
    const CProcessResult result = RunProcess(args);
    EXPECT_EQ(result.nExitStatus, 2);
    EXPECT_EQ(result.strStdout, "");
    EXPECT_NE(result.strStderr.find("usage: voipupgrade-cli"), std::string::npos);
}

// The numeric cases stand just outside the accepted ranges: 0 and 65536 for the port and the
// window size, 7 and 65465 for the block size. The rest leave out, add or empty a word, or give
// one that isn't known.
INSTANTIATE_TEST_SUITE_P(
    Lines, UsageTest,
    ::testing::Values(
        CUsageCase{"Nothing", {}}, CUsageCase{"UnknownCommand", {"send", "a", "b"}},
        CUsageCase{"PutWithoutFile", {"put", "127.0.0.1"}},
        CUsageCase{"PutWithExtra", {"put", "127.0.0.1", "a", "b"}},
        CUsageCase{"PortZero", {"put", "--port", "0", "127.0.0.1", "a"}},
        CUsageCase{"PortTooLarge", {"put", "--port", "65536", "127.0.0.1", "a"}},
        CUsageCase{"PortNotANumber", {"put", "--port", "tftp", "127.0.0.1", "a"}},
        CUsageCase{"PortWithoutValue", {"put", "127.0.0.1", "a", "--port"}},
        CUsageCase{"UnknownOption", {"put", "--mode", "octet", "127.0.0.1", "a"}},
        CUsageCase{"GetWithoutDir", {"get", "127.0.0.1", "a"}},
        CUsageCase{"UpgradeWithoutType", {"upgrade", "127.0.0.1", "a"}},
        CUsageCase{"UpgradeBadType", {"upgrade", "--type", "kernel", "127.0.0.1", "a"}},
        CUsageCase{"EmptyHost", {"put", "", "a"}},
        CUsageCase{"EmptyFile", {"put", "127.0.0.1", ""}},
        CUsageCase{"EmptyRemote", {"get", "127.0.0.1", "", "."}},
        CUsageCase{"EmptyUpgradeFile", {"upgrade", "--type", "firmware", "127.0.0.1", ""}},
        CUsageCase{"BlockSizeTooSmall", {"put", "--blksize", "7", "127.0.0.1", "a"}},
        CUsageCase{"BlockSizeTooLarge", {"get", "--blksize", "65465", "127.0.0.1", "a", "."}},
        CUsageCase{"BlockSizeNotDecimal", {"put", "--blksize", "0x200", "127.0.0.1", "a"}},
        CUsageCase{"WindowSizeZero",
                   {"upgrade", "--windowsize", "0", "--type", "firmware", "127.0.0.1", "a"}},
        CUsageCase{"WindowSizeTooLarge", {"put", "--windowsize", "65536", "127.0.0.1", "a"}}),
    [](const ::testing::TestParamInfo<CUsageCase>& info) { return info.param.pszName; });

}  // namespace
