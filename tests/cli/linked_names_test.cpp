// The files that pack, upgrade and get write beside the operator's files, against a link that
// already stands at one of their names: the link is replaced and whatever it leads to keeps every
// byte. Real processes against a real in.tftpd on loopback.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"

namespace fs = std::filesystem;

namespace {

enum class LinkKind { Symbolic, Hard };

struct CLinkedNameCase {
    const char* pszName;
    std::vector<std::string> vecCommand;  // before --port; the operands follow it
    const char* pszLinkedName;            // where the link stands
    // For get this differs from the linked name: the link stands at fetched.bin.part, while the
    // finished file is fetched.bin.
    const char* pszWritten;               // the file that the command must end up writing
    LinkKind eLink;
};

// GoogleTest finds this by argument-dependent lookup, so a failure prints the case's name instead
// of the bytes of the struct.
void PrintTo(const CLinkedNameCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class LinkedNameTest : public ::testing::TestWithParam<CLinkedNameCase> {
protected:
    // The pack cases pass through here too, so they depend on the server although they send
    // nothing.
    void SetUp() override { START_TFTPD_OR_SKIP(m_server); }

    // The link leads to the operator's own file, as a careless or hostile one in a shared folder
    // would.
    void MakeLink(const CLinkedNameCase& test) const {
        const fs::path link = m_local / test.pszLinkedName;
        if (test.eLink == LinkKind::Symbolic) {
            // The relative target resolves against the folder that holds the link, not against the
            // test's current folder.
            fs::create_symlink("vc.hst", link);
        } else {
            // A hard link needs an existing file, so vc.hst must be written before MakeLink runs.
            fs::create_hard_link(m_local / "vc.hst", link);
        }
    }

    std::vector<std::string> CommandLine(const CLinkedNameCase& test) const {
        std::vector<std::string> vecArgs = {VOIPUPGRADE_CLI};
        vecArgs.insert(vecArgs.end(), test.vecCommand.begin(), test.vecCommand.end());
        // pack has no --port and no address: the source file alone ends its command line.
        if (test.vecCommand.front() == "pack") {
            vecArgs.push_back((m_local / "vc.hst").string());
            return vecArgs;
        }
        vecArgs.insert(vecArgs.end(), {"--port", std::to_string(m_server.Port()), "127.0.0.1"});
        if (test.vecCommand.front() == "get") {
            // get takes the remote name and then a local folder, where upgrade takes the local
            // file.
            vecArgs.insert(vecArgs.end(), {"fetched.bin", m_local.Path().string()});
        } else {
            vecArgs.push_back((m_local / "vc.hst").string());
        }
        return vecArgs;
    }

    CTftpdServer m_server;
    CTempDir m_local;
};

TEST_P(LinkedNameTest, LinkIsReplacedAndWhatItLeadsToKeepsItsBytes) {
    const CLinkedNameCase& test = GetParam();
    const std::string strOperators = "voice coder table, the operator's only copy\n";
    const std::string strServed = "the file on the server, longer than the operator's own file\n";
    WriteFileBytes(m_local / "vc.hst", strOperators);
    WriteFileBytes(m_server.PathOf("fetched.bin"), strServed);
    MakeLink(test);

    const CProcessResult result = RunProcess(CommandLine(test));

    EXPECT_EQ(result.nExitStatus, 0) << result.strStdout << result.strStderr;
    // A program that opened the linked name and wrote through it would have changed these bytes.
    EXPECT_EQ(ReadFileBytes(m_local / "vc.hst"), strOperators);
    const fs::path written = m_local / test.pszWritten;
    // symlink_status does not follow links, so a symbolic link still standing here fails even
    // though its target is a regular file.
    EXPECT_EQ(fs::symlink_status(written).type(), fs::file_type::regular);
    // A name that still shared its data with vc.hst would count 2.
    EXPECT_EQ(fs::hard_link_count(written), 1U);
    if (test.vecCommand.front() == "get") {
        EXPECT_EQ(ReadFileBytes(written), strServed);
        // The whole folder is compared, so a fetched.bin.part left behind fails the test as well.
        EXPECT_EQ(m_local.Names(), std::vector<std::string>({"fetched.bin", "vc.hst"}));
        return;
    }
    const std::string strImage = ReadFileBytes(written);
    // The image is 512 bytes followed by the source unchanged, here 512 + 44 = 556. This check
    // must stop the test, since substr(512) throws on a shorter string.
    ASSERT_EQ(strImage.size(), 512 + strOperators.size());
    EXPECT_EQ(strImage.substr(512), strOperators);
    EXPECT_EQ(m_local.Names(), std::vector<std::string>({"vc.hst", "vc.~~~"}));
    if (test.vecCommand.front() == "upgrade") {
        // The server must hold the same bytes as the image left beside the source, under the fixed
        // name that goes with voice-coders.
        EXPECT_EQ(ReadFileBytes(m_server.PathOf("ACBIN.HST")), strImage);
    }
}

const std::vector<std::string> PACK = {"pack", "--type", "voice-coders"};
const std::vector<std::string> UPGRADE = {"upgrade", "--type", "voice-coders"};
const std::vector<std::string> GET = {"get"};

// The lambda turns pszName into part of the test's name, so each must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkedNameTest,
    ::testing::Values(
        CLinkedNameCase{"PackImageSymlink", PACK, "vc.~~~", "vc.~~~", LinkKind::Symbolic},
        CLinkedNameCase{"PackImageHardLink", PACK, "vc.~~~", "vc.~~~", LinkKind::Hard},
        CLinkedNameCase{"UpgradeImageSymlink", UPGRADE, "vc.~~~", "vc.~~~", LinkKind::Symbolic},
        CLinkedNameCase{"UpgradeImageHardLink", UPGRADE, "vc.~~~", "vc.~~~", LinkKind::Hard},
        CLinkedNameCase{"GetPartSymlink", GET, "fetched.bin.part", "fetched.bin",
                        LinkKind::Symbolic},
        CLinkedNameCase{"GetPartHardLink", GET, "fetched.bin.part", "fetched.bin", LinkKind::Hard}),
    [](const ::testing::TestParamInfo<CLinkedNameCase>& info) { return info.param.pszName; });

}  // namespace
