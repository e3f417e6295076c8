/*
 * Checks how a hosts text becomes a list of hosts and how the names in it become addresses. Good
 * texts go straight to ParseHostLines, while bad lines go through ReadHostsFile and a file on
 * disk, so that the path and line number in the message are covered too. Repeats pass the parser
 * untouched, and WithoutRepeats is tested apart. The resolver tests share one order of steps:
 * build the loop, the recording owner and then the resolver, call Resolve, and run the loop until
 * the lookups have arrived in the owner.
 */
#include "cli/host_list.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/host_resolver.h"
#include "platform/poll_event_loop.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// One text and the hosts expected from it, in the order of their lines. The name becomes part of
// the test's name, so it holds letters and digits alone.
struct CHostsCase {
    const char* pszName;
    std::string strText;
    std::vector<std::string> vecHosts;
};

class HostLinesTest : public ::testing::TestWithParam<CHostsCase> {};

TEST_P(HostLinesTest, ReadsOneHostALine) {
    std::vector<std::string> vecHosts;
    std::string strError;
    EXPECT_TRUE(ParseHostLines(GetParam().strText, &vecHosts, &strError)) << strError;
    EXPECT_EQ(vecHosts, GetParam().vecHosts);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostLinesTest,
    ::testing::Values(
        CHostsCase{"Empty", "", {}}, CHostsCase{"OneWithoutLineEnd", "10.0.0.1", {"10.0.0.1"}},
        CHostsCase{"Several",
                   "10.0.0.1\n10.0.0.2\ngw3.example\n",
                   {"10.0.0.1", "10.0.0.2", "gw3.example"}},
        CHostsCase{"CarriageReturnLineEnds", "10.0.0.1\r\n10.0.0.2\r\n", {"10.0.0.1", "10.0.0.2"}},
        CHostsCase{"BlanksAroundDropped", "  10.0.0.1\t \n\t10.0.0.2", {"10.0.0.1", "10.0.0.2"}},
        CHostsCase{"BlankLinesSkipped", "\n\n   \n10.0.0.1\n\n\t\n", {"10.0.0.1"}},
        CHostsCase{"CommentLines", "# site A\n10.0.0.1\n   # spare\n", {"10.0.0.1"}},
        CHostsCase{"CommentAfterHost",
                   "10.0.0.1# rack 1\n10.0.0.2   # rack 2\n",
                   {"10.0.0.1", "10.0.0.2"}},
        CHostsCase{"RepeatsKeptForLater", "10.0.0.1\n10.0.0.1\n", {"10.0.0.1", "10.0.0.1"}},
        CHostsCase{"ByteOrderMarkSkipped",
                   "\xEF\xBB\xBFgw1.example\n10.0.0.2\n",
                   {"gw1.example", "10.0.0.2"}},
        CHostsCase{"ByteOrderMarkBeforeAnAddress",
                   "\xEF\xBB\xBF"
                   "10.0.0.1\r\n",
                   {"10.0.0.1"}},
        CHostsCase{"AnythingInAComment", "10.0.0.1 # \x01 10.0.0.2 0x7f.1\n", {"10.0.0.1"}},
        CHostsCase{"NamesWithDigits", "3com-gw1\n4.example\n", {"3com-gw1", "4.example"}}),
    [](const ::testing::TestParamInfo<CHostsCase>& info) { return info.param.pszName; });

struct CBadLineCase {
    const char* pszName;
    std::string strText;
    const char* pszError;
};

// A real file, read as the command reads it: the first line that names no gateway is the whole
// file's failure, with the file and the line named.
class HostsFileLineTest : public ::testing::TestWithParam<CBadLineCase> {
protected:
    CTempDir m_folder;
};

TEST_P(HostsFileLineTest, NamesTheFileAndTheLine) {
    const std::string strPath = (m_folder.Path() / "hosts.txt").string();
    WriteFileBytes(strPath, "# rack 1\n127.0.10.1\n\n" + GetParam().strText + "\n127.0.10.9\n");
    std::vector<std::string> vecHosts;
    std::string strError;

    EXPECT_FALSE(ReadHostsFile(strPath, &vecHosts, &strError));

    EXPECT_EQ(strError, "the hosts file " + strPath + ", line 4: " + GetParam().pszError);
    EXPECT_TRUE(vecHosts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HostsFileLineTest,
    ::testing::Values(
        CBadLineCase{"TwoAddressesWithASpace", "127.0.10.2 127.0.10.3",
                     "\"127.0.10.2 127.0.10.3\" has a blank inside; one host a line"},
        CBadLineCase{"TwoAddressesWithATab", "127.0.10.2\t127.0.10.3",
                     "\"127.0.10.2\\x09127.0.10.3\" has a blank inside; one host a line"},
        CBadLineCase{"TwoNames", "gw1 gw2 # spares",
                     "\"gw1 gw2\" has a blank inside; one host a line"},
        CBadLineCase{"Nul", std::string("127.0.10.2\0junk", 15),
                     "\"127.0.10.2\\x00junk\" holds a control byte"},
        CBadLineCase{"Escape", "gw\x1b[2J", "\"gw\\x1B[2J\" holds a control byte"},
        CBadLineCase{"LeadingZero", "127.0.1.010",
                     "\"127.0.1.010\" is neither a name nor an address of four decimal numbers 0 "
                     "to 255"},
        CBadLineCase{"ShortForm", "127.1",
                     "\"127.1\" is neither a name nor an address of four decimal numbers 0 to 255"},
        CBadLineCase{"Hexadecimal", "0x7f.1",
                     "\"0x7f.1\" is neither a name nor an address of four decimal numbers 0 to "
                     "255"},
        CBadLineCase{"PartAbove255", "127.0.10.256",
                     "\"127.0.10.256\" is neither a name nor an address of four decimal numbers "
                     "0 to 255"},
        CBadLineCase{"TrailingDot", "127.0.10.2.",
                     "\"127.0.10.2.\" is neither a name nor an address of four decimal numbers 0 "
                     "to 255"}),
    [](const ::testing::TestParamInfo<CBadLineCase>& info) { return info.param.pszName; });

TEST(HostListTest, RepeatsGoWhereTheHostWasFirstNamed) {
    // The order of first appearance is kept, not sorted: the second b and the second a go, which
    // leaves b, a, c.
    EXPECT_EQ(WithoutRepeats({"b", "a", "b", "c", "a"}), (std::vector<std::string>{"b", "a", "c"}));
}

// Both lookups come back through the loop, never from inside Resolve.
class RecordingLookups final : public IHostLookupOwner {
public:
    std::vector<std::pair<std::size_t, CHostLookup>> vecLookups;
    void OnHostLookup(std::size_t uTag, const CHostLookup& lookup) override {
        // Stores a copy, so the list does not depend on the reference outliving the callback.
        vecLookups.emplace_back(uTag, lookup);
    }
};

TEST(HostResolverTest, NamesResolveOnTheLoopOrFailWithTheirReason) {
    CPollEventLoop loop;
    RecordingLookups owner;
    // Declared last and so destroyed first, while the loop and the owner it refers to still exist.
    CHostResolver resolver(loop, owner);
    resolver.Resolve(7, "localhost");
    // The top-level domain "invalid" is reserved and has no hosts, so this lookup fails on a
    // machine with or without a network.
    resolver.Resolve(8, "gateway.invalid");
    EXPECT_TRUE(owner.vecLookups.empty());

    loop.RunUntil([&owner] { return owner.vecLookups.size() == 2; }, 60000);

    ASSERT_EQ(owner.vecLookups.size(), 2U);
    // The two lookups may finish in either order, so they are told apart by tag and not by
    // position.
    for (const auto& [uTag, lookup] : owner.vecLookups) {
        if (uTag == 7) {
            EXPECT_TRUE(lookup.bFound);
            EXPECT_EQ(ntohl(lookup.address.s_addr) >> 24, 127U);
        } else {
            EXPECT_EQ(uTag, 8U);
            EXPECT_FALSE(lookup.bFound);
            // rfind with position 0 can match at the start only, which makes this a prefix test.
            // The system's own reason follows and differs between systems, so just the start and
            // the end are compared.
            EXPECT_EQ(lookup.strFailure.rfind("Unable to resolve host gateway.invalid: ", 0), 0U);
            EXPECT_EQ(lookup.strFailure.substr(lookup.strFailure.size() - 3), ".\r\n");
        }
    }
}

// Out of descriptors, the resolver cannot be woken by its lookups: each name fails with the reason,
// from the loop, rather than waiting for ever.
TEST(HostResolverTest, NamesFailWithTheReasonWhenNoLookupCanReportBack) {
    CPollEventLoop loop;
    RecordingLookups owner;
    // A resolver made first lets UBSan check the types of its parts while descriptors remain: its
    // check of a type it has not seen yet opens a pipe of its own.
    CHostResolver{loop, owner};
    rlimit limitBefore{};
    getrlimit(RLIMIT_NOFILE, &limitBefore);
    rlimit limit = limitBefore;
    // A new descriptor must be numbered below the soft limit. With 0 already in use, a limit of 1
    // leaves none to open, while those already open keep working.
    limit.rlim_cur = 1;
    setrlimit(RLIMIT_NOFILE, &limit);
    auto pResolver = std::make_unique<CHostResolver>(loop, owner);
    // Restored before Resolve, so the failure below comes from what the constructor could not open
    // and not from a shortage during the lookup.
    setrlimit(RLIMIT_NOFILE, &limitBefore);
    pResolver->Resolve(3, "localhost");
    EXPECT_TRUE(owner.vecLookups.empty());

    loop.RunUntil([&owner] { return !owner.vecLookups.empty(); }, 60000);

    ASSERT_EQ(owner.vecLookups.size(), 1U);
    EXPECT_EQ(owner.vecLookups[0].first, 3U);
    EXPECT_FALSE(owner.vecLookups[0].second.bFound);
    EXPECT_EQ(owner.vecLookups[0].second.strFailure,
              "Unable to resolve host localhost: Too many open files.\r\n");
    // Destroyed by hand before the loop, so that the count below shows whether the resolver left a
    // timer behind.
    pResolver.reset();
    EXPECT_EQ(loop.TimerCount(), 0U);
}

struct CAddressCase {
    const char* pszHost;
    bool bAddress;
};

TEST(HostAddressTest, AddressesAreReadAsTheEngineReadsThem) {
    const CAddressCase CASES[] = {{"192.168.0.10", true},     {"127.1", false},
                                  {"127.0.1.010", false},     {"10.0.0.256", false},
                                  {"gateway.example", false}, {"127.0.0.1 127.0.0.2", false}};
    for (const CAddressCase& test : CASES) {
        in_addr address{};
        EXPECT_EQ(ParseHostAddress(test.pszHost, &address), test.bAddress) << test.pszHost;
    }
}

}  // namespace
