// voip_lossy_relay: the lossy link as a program of its own, between a TFTP client and a server
// that each run in a process of their own.
//
//   voip_lossy_relay [--latency MS] [LISTEN_ADDRESS:]LISTEN_PORT SERVER_ADDRESS:PORT SEED DROP
//                    DUPLICATE REORDER DELAY DELAY_MS [MAX_DROP_RUN]
//
// Listens on LISTEN_ADDRESS:LISTEN_PORT (127.0.0.1 unless given; port 0: a free port of its
// choice), prints that port on a line of its own once it is ready, and forwards until SIGTERM or
// SIGINT; then it prints on standard error what it did to the datagrams. The rates are chances
// from 0 to 1 for each datagram in each direction; see CLinkRates. --latency holds every datagram
// that long each way, in order, so that a round trip through the relay takes twice as long.

#include <arpa/inet.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/poll_event_loop.h"
#include "tests/support/lossy_link.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr const char* USAGE =
    "usage: voip_lossy_relay [--latency MS] [LISTEN_ADDRESS:]LISTEN_PORT SERVER_ADDRESS:PORT SEED "
    "DROP DUPLICATE REORDER DELAY DELAY_MS [MAX_DROP_RUN]\n";

std::optional<unsigned long> ParseUnsigned(const char* pszText, unsigned long ulMax) {
    char* pszEnd = nullptr;
    errno = 0;
    const unsigned long ulValue = std::strtoul(pszText, &pszEnd, 10);
    if (*pszText < '0' || *pszText > '9' || *pszEnd != '\0' || errno != 0 || ulValue > ulMax) {
        return std::nullopt;
    }
    return ulValue;
}

std::optional<double> ParseRate(const char* pszText) {
    char* pszEnd = nullptr;
    const double dRate = std::strtod(pszText, &pszEnd);
    if (pszEnd == pszText || *pszEnd != '\0' || !(dRate >= 0 && dRate <= 1)) {
        return std::nullopt;
    }
    return dRate;
}

// ADDRESS:PORT, or PORT alone with pszDefaultAddress; port 0 is allowed.
std::optional<sockaddr_in> ParseEndpoint(const std::string& strText,
                                         const char* pszDefaultAddress) {
    const std::size_t uColon = strText.rfind(':');
    if (uColon == std::string::npos && pszDefaultAddress == nullptr) {
        return std::nullopt;
    }
    const std::string strPort = uColon == std::string::npos ? strText : strText.substr(uColon + 1);
    const std::string strAddress =
        uColon == std::string::npos ? pszDefaultAddress : strText.substr(0, uColon);
    const auto port = ParseUnsigned(strPort.c_str(), 65535);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (!port || inet_pton(AF_INET, strAddress.c_str(), &addr.sin_addr) != 1) {
        return std::nullopt;
    }
    addr.sin_port = htons(static_cast<std::uint16_t>(*port));
    return addr;
}

struct CRelayArgs {
    sockaddr_in addrListen;
    sockaddr_in addrServer;
    std::uint32_t uSeed;
    CLinkRates rates;
};

// Takes a leading "--latency MS" off the arguments; 0 when there is none.
std::optional<unsigned long> TakeLatency(int& argc, char**& argv) {
    if (argc < 2 || std::string(argv[1]) != "--latency") {
        return 0UL;
    }
    if (argc < 3) {
        return std::nullopt;
    }
    const auto latencyMs = ParseUnsigned(argv[2], UINT32_MAX);
    argc -= 2;
    argv += 2;
    return latencyMs;
}

std::optional<CRelayArgs> ParseArgs(int argc, char** argv) {
    const auto latencyMs = TakeLatency(argc, argv);
    if (!latencyMs || (argc != 9 && argc != 10)) {
        return std::nullopt;
    }
    const auto listen = ParseEndpoint(argv[1], "127.0.0.1");
    const auto server = ParseEndpoint(argv[2], nullptr);
    const auto seed = ParseUnsigned(argv[3], UINT32_MAX);
    const auto drop = ParseRate(argv[4]);
    const auto duplicate = ParseRate(argv[5]);
    const auto reorder = ParseRate(argv[6]);
    const auto delay = ParseRate(argv[7]);
    const auto delayMs = ParseUnsigned(argv[8], UINT32_MAX);
    const auto maxDropRun = argc == 10 ? ParseUnsigned(argv[9], UINT_MAX) : UINT_MAX;
    if (!listen || !server || server->sin_port == 0 || !seed || !drop || !duplicate || !reorder ||
        !delay || !delayMs || !maxDropRun) {
        return std::nullopt;
    }
    const CLinkRates rates{*drop,
                           *duplicate,
                           *reorder,
                           *delay,
                           static_cast<std::uint32_t>(*delayMs),
                           static_cast<unsigned>(*maxDropRun),
                           static_cast<std::uint32_t>(*latencyMs)};
    return CRelayArgs{*listen, *server, static_cast<std::uint32_t>(*seed), rates};
}

std::string ListenAddressText(const sockaddr_in& addr) {
    char szAddress[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &addr.sin_addr, szAddress, sizeof szAddress);
    return szAddress;
}

// A signal writes to a pipe that the loop watches, so that it ends the loop even while the loop
// waits in poll.
int g_hStopPipe[2] = {-1, -1};

void OnStopSignal(int /*nSignal*/) {
    const char cByte = 0;
    [[maybe_unused]] const ssize_t nWritten = write(g_hStopPipe[1], &cByte, 1);
}

struct CStopRequest final : ISocketOwner {
    bool bStop = false;
    void OnSocketReadable() override { bStop = true; }
};

bool CatchStopSignals() {
    if (pipe(g_hStopPipe) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<CRelayArgs> args = ParseArgs(argc, argv);
    if (!args) {
        std::fputs(USAGE, stderr);
        return EXIT_USAGE;
    }
    // The relay never outlives whoever started it, even one that was killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    CPollEventLoop loop(CPollEventLoop::Clock::Real);
    CStopRequest stop;
    CLossyLink link(loop, args->addrServer, args->rates, args->uSeed);
    if (!CatchStopSignals() || !loop.WatchSocket(g_hStopPipe[0], &stop) ||
        !link.Start(ntohs(args->addrListen.sin_port),
                    ListenAddressText(args->addrListen).c_str())) {
        std::perror("voip_lossy_relay");
        return EXIT_FAILURE;
    }
    std::printf("%u\n", static_cast<unsigned>(link.Port()));
    std::fflush(stdout);
    loop.RunUntil([&stop] { return stop.bStop; });
    loop.UnwatchSocket(g_hStopPipe[0]);
    std::fprintf(stderr, "to server: %s\nto client: %s\n",
                 DescribeLinkCounts(link.Counts(LinkDirection::ToServer)).c_str(),
                 DescribeLinkCounts(link.Counts(LinkDirection::ToClient)).c_str());
    return EXIT_SUCCESS;
}
