#include "fleet/host_resolver.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/poll_event_loop.h"
#include "tftp/report_text.h"

namespace {

// Both lookups come back through the loop, never from inside Resolve.
class RecordingLookups final : public IHostLookupOwner {
public:
    std::vector<std::pair<std::size_t, CHostLookup>> vecLookups;
    void OnHostLookup(std::size_t uTag, const CHostLookup& lookup) override {
        vecLookups.emplace_back(uTag, lookup);
    }
};

TEST(HostResolverTest, NamesResolveOnTheLoopOrFailWithTheirReason) {
    CPollEventLoop loop;
    RecordingLookups owner;
    CHostResolver resolver(loop, owner);
    resolver.Resolve(7, "localhost");
    resolver.Resolve(8, "gateway.invalid");
    EXPECT_TRUE(owner.vecLookups.empty());

    loop.RunUntil([&owner] { return owner.vecLookups.size() == 2; }, 60000);

    ASSERT_EQ(owner.vecLookups.size(), 2U);
    for (const auto& [uTag, lookup] : owner.vecLookups) {
        if (uTag == 7) {
            EXPECT_TRUE(lookup.bFound);
            EXPECT_EQ(lookup.uAddress >> 24, 127U);
        } else {
            EXPECT_EQ(uTag, 8U);
            EXPECT_FALSE(lookup.bFound);
            const std::string strFailure = ReportText(lookup.failure);
            EXPECT_EQ(strFailure.rfind("Unable to resolve host gateway.invalid: ", 0), 0U);
            EXPECT_EQ(strFailure.substr(strFailure.size() - 3), ".\r\n");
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
    limit.rlim_cur = 1;
    setrlimit(RLIMIT_NOFILE, &limit);
    auto pResolver = std::make_unique<CHostResolver>(loop, owner);
    setrlimit(RLIMIT_NOFILE, &limitBefore);
    pResolver->Resolve(3, "localhost");
    EXPECT_TRUE(owner.vecLookups.empty());

    loop.RunUntil([&owner] { return !owner.vecLookups.empty(); }, 60000);

    ASSERT_EQ(owner.vecLookups.size(), 1U);
    EXPECT_EQ(owner.vecLookups[0].first, 3U);
    EXPECT_FALSE(owner.vecLookups[0].second.bFound);
    EXPECT_EQ(ReportText(owner.vecLookups[0].second.failure),
              "Unable to resolve host localhost: Too many open files.\r\n");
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
        std::uint32_t uAddress = 0;
        EXPECT_EQ(ParseHostAddress(test.pszHost, &uAddress), test.bAddress) << test.pszHost;
    }
}

}  // namespace
