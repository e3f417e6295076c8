// voip_lossy_relay: the lossy link as a program of its own, between a TFTP client and a server
// that each run in a process of their own.
//
//   voip_lossy_relay LISTEN_PORT SERVER_ADDRESS:PORT SEED DROP DUPLICATE REORDER DELAY DELAY_MS
//                    [MAX_DROP_RUN]
//
// Listens on 127.0.0.1:LISTEN_PORT (0: a free port of its choice), prints that port on a line of
// its own once it is ready, and forwards until SIGTERM or SIGINT; then it prints on standard error
// what it did to the datagrams. The rates are chances from 0 to 1 for each datagram in each
// direction; see CLinkRates.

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
#include "platform/port_number.h"
#include "tests/support/lossy_link.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr const char* USAGE =
    "usage: voip_lossy_relay LISTEN_PORT SERVER_ADDRESS:PORT SEED DROP DUPLICATE REORDER DELAY "
    "DELAY_MS [MAX_DROP_RUN]\n";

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

std::optional<sockaddr_in> ParseServer(const std::string& strText) {
    const std::size_t uColon = strText.rfind(':');
    if (uColon == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<std::uint16_t> port = ParsePortNumber(strText.substr(uColon + 1));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (!port || inet_pton(AF_INET, strText.substr(0, uColon).c_str(), &addr.sin_addr) != 1) {
        return std::nullopt;
    }
    addr.sin_port = htons(*port);
    return addr;
}

struct CRelayArgs {
    std::uint16_t uListenPort;
    sockaddr_in addrServer;
    std::uint32_t uSeed;
    CLinkRates rates;
};

std::optional<CRelayArgs> ParseArgs(int argc, char** argv) {
    if (argc != 9 && argc != 10) {
        return std::nullopt;
    }
    const auto listenPort = ParseUnsigned(argv[1], 65535);
    const auto server = ParseServer(argv[2]);
    const auto seed = ParseUnsigned(argv[3], UINT32_MAX);
    const auto drop = ParseRate(argv[4]);
    const auto duplicate = ParseRate(argv[5]);
    const auto reorder = ParseRate(argv[6]);
    const auto delay = ParseRate(argv[7]);
    const auto delayMs = ParseUnsigned(argv[8], UINT32_MAX);
    const auto maxDropRun = argc == 10 ? ParseUnsigned(argv[9], UINT_MAX) : UINT_MAX;
    if (!listenPort || !server || !seed || !drop || !duplicate || !reorder || !delay || !delayMs ||
        !maxDropRun) {
        return std::nullopt;
    }
    const CLinkRates rates{*drop,
                           *duplicate,
                           *reorder,
                           *delay,
                           static_cast<std::uint32_t>(*delayMs),
                           static_cast<unsigned>(*maxDropRun)};
    return CRelayArgs{static_cast<std::uint16_t>(*listenPort), *server,
                      static_cast<std::uint32_t>(*seed), rates};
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
    void OnTftpSocket(std::uint32_t /*lParam*/) override { bStop = true; }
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
        !link.Start(args->uListenPort)) {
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
