// How the memory of one voipupgrade-cli process grows with its fleet: N gateways (1, 12, 100 by
// default, or those given as arguments) each receive a 4 MiB image at once, on virtual time, from
// one CFleetRunner. Each N runs in a process of its own, which prints the peak growth of the heap
// over what it held before the run (counted at operator new, and as malloc reports it), and the
// process's maximum resident set. The gateways are minimal acknowledgers in the same process that
// keep no data, so that the growth is the fleet's own.
// Usage: fleet_memory [N...]

#include <arpa/inet.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fleet/fleet_runner.h"
#include "platform/poll_event_loop.h"
#include "tests/support/held_file_at.h"
#include "tests/support/udp_bind.h"

namespace {

// Counts the bytes callers asked for, without the headers. Both counters are atomic because any
// thread may allocate, and constant-initialised, so they are ready for allocations made during
// static construction.
std::atomic<std::size_t> uLiveBytes{0};
std::atomic<std::size_t> uPeakBytes{0};

// Each block carries its size in front, so that a delete knows what it gives back.
constexpr std::size_t HEADER = alignof(std::max_align_t);

// Stores the size in the header and returns the address just past it. The header is one full
// maximum alignment long, so the result stays aligned as malloc's block was. With a header of 16,
// a request for 100 bytes takes 116 from malloc and counts as 100.
void* CountedNew(std::size_t uSize) {
    auto* pBlock = static_cast<unsigned char*>(std::malloc(uSize + HEADER));
    if (pBlock == nullptr) {
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(pBlock) = uSize;
    const std::size_t uLive = uLiveBytes += uSize;
    std::size_t uPeak = uPeakBytes;
    // A failed exchange reloads uPeak, so the loop ends once this thread has raised the peak or
    // another has set one at least as high.
    while (uLive > uPeak && !uPeakBytes.compare_exchange_weak(uPeak, uLive)) {
    }
    return pBlock + HEADER;
}

// Takes only null or a pointer from CountedNew, since it steps back over the header to find the
// size and the block to free.
void CountedDelete(void* p) {
    if (p == nullptr) {
        return;
    }
    unsigned char* pBlock = static_cast<unsigned char*>(p) - HEADER;
    uLiveBytes -= *reinterpret_cast<std::size_t*>(pBlock);
    std::free(pBlock);
}

}  // namespace

// The plain, array and sized forms are replaced together: a block with a header that reached the
// library's own delete would be freed at the wrong address.
void* operator new(std::size_t uSize) {
    return CountedNew(uSize);
}
void* operator new[](std::size_t uSize) {
    return CountedNew(uSize);
}
void operator delete(void* p) noexcept {
    CountedDelete(p);
}
void operator delete[](void* p) noexcept {
    CountedDelete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedDelete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    CountedDelete(p);
}

namespace {

constexpr std::size_t IMAGE_SIZE = 4 * 1024 * 1024;
constexpr std::uint16_t OP_WRQ = 2;
constexpr std::uint16_t OP_DATA = 3;
constexpr std::uint16_t OP_ACK = 4;

std::size_t MallocBytes() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped on their own and appear only in hblkhd, so both fields are needed
    // for the bytes in use.
    return info.uordblks + info.hblkhd;
}

// A gateway that acknowledges every block of one upload and keeps nothing but its count.
class CAckingGateway final : public ISocketOwner {
public:
    CAckingGateway(IEventLoop& loop, const std::string& strAddress, std::uint16_t* puPort)
        : m_loop(loop), m_strAddress(strAddress) {
        // The caller's variable gives the port to ask for and is also where the bound one goes, so
        // gateways built in turn with the same variable can share a port.
        m_hListen = BindUdpSocket(strAddress.c_str(), *puPort, puPort);
        m_loop.WatchSocket(m_hListen, this);
        m_transfer.pGateway = this;
    }
    ~CAckingGateway() {
        for (const int hSocket : {m_hListen, m_hTransfer}) {
            if (hSocket >= 0) {
                // The loop lets go of the descriptor before it is closed, as its number may be
                // reused. m_hTransfer is still -1 if no request came.
                m_loop.UnwatchSocket(hSocket);
                close(hSocket);
            }
        }
    }

    bool Listening() const { return m_hListen >= 0; }
    std::uint64_t Received() const { return m_uReceived; }

    void OnSocketReadable() override {
        unsigned char packet[600];
        sockaddr_in from{};
        socklen_t uLength = sizeof from;
        const ssize_t nRead = recvfrom(m_hListen, packet, sizeof packet, 0,
                                       reinterpret_cast<sockaddr*>(&from), &uLength);
        // Only the first write request opens a transfer; later ones are ignored while m_hTransfer
        // is set. As TFTP has it, the answer comes from a new port, and a plain acknowledgement of
        // block 0 accepts no options, so data packets stay at 4 + 512 bytes and fit the 600-byte
        // buffers.
        if (nRead >= 2 && Word(packet) == OP_WRQ && m_hTransfer < 0) {
            m_client = from;
            m_hTransfer = BindUdpSocket(m_strAddress.c_str(), 0, nullptr);
            m_loop.WatchSocket(m_hTransfer, &m_transfer);
            Ack(0);
        }
    }

private:
    // OnSocketReadable does not say which socket is readable, so the transfer socket gets an owner
    // of its own that forwards to OnData.
    struct CTransfer final : ISocketOwner {
        CAckingGateway* pGateway = nullptr;
        void OnSocketReadable() override { pGateway->OnData(); }
    };

    static std::uint16_t Word(const unsigned char* p) {
        return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
    }

    void OnData() {
        unsigned char packet[600];
        const ssize_t nRead = recv(m_hTransfer, packet, sizeof packet, 0);
        if (nRead < 4 || Word(packet) != OP_DATA) {
            return;
        }
        const std::uint16_t uBlock = Word(packet + 2);
        // The cast makes the comparison wrap in 16 bits, so 0 follows 65535. A block that is not
        // the next one is acknowledged again but not counted, which keeps m_uReceived exact when a
        // block is resent.
        if (uBlock == static_cast<std::uint16_t>(m_uBlock + 1)) {
            m_uBlock = uBlock;
            m_uReceived += static_cast<std::uint64_t>(nRead - 4);
        }
        Ack(uBlock);
    }

    void Ack(std::uint16_t uBlock) {
        const unsigned char ack[4] = {0, OP_ACK, static_cast<unsigned char>(uBlock >> 8),
                                      static_cast<unsigned char>(uBlock & 0xFF)};
        sendto(m_hTransfer, ack, sizeof ack, 0, reinterpret_cast<const sockaddr*>(&m_client),
               sizeof m_client);
    }

    IEventLoop& m_loop;
    std::string m_strAddress;
    int m_hListen = -1;
    int m_hTransfer = -1;
    CTransfer m_transfer;
    sockaddr_in m_client{};
    std::uint16_t m_uBlock = 0;
    std::uint64_t m_uReceived = 0;
};

// Samples what malloc holds at every report, where the sessions stand at their fullest.
class CSamplingObserver final : public IFleetObserver {
public:
    std::size_t uPeakMalloc = 0;
    std::vector<CGatewayResult> vecResults;
    void OnFleetReport(std::size_t, const CTftpReport&, bool) override {
        // Unlike uPeakBytes, this peak is sampled, so a rise and fall between two reports goes
        // unseen.
        uPeakMalloc = std::max(uPeakMalloc, MallocBytes());
    }
    void OnGatewayResult(std::size_t, const CGatewayResult&) override {}
    void OnFleetProgress(const CFleetProgress&) override {}
    // Copied, because MeasureFleet reads the results after the runner is gone.
    void OnFleetDone(const std::vector<CGatewayResult>& vecDone) override { vecResults = vecDone; }
};

std::string MakeImage() {
    // mkstemp writes the final name over the X's, so this must be a writable array.
    char szPath[] = "/tmp/voipupgrade-fleet-memory-XXXXXX";
    const int hFile = mkstemp(szPath);
    std::vector<unsigned char> vecBlock(64 * 1024);
    for (std::size_t i = 0; i < vecBlock.size(); ++i) {
        // 512 * 131 is a multiple of 256, so the first term alone would repeat in every 512 bytes.
        // Adding i / 512 sets neighbouring stretches apart: byte 0 is 0 and byte 512 is 1.
        vecBlock[i] = static_cast<unsigned char>(i * 131 + i / 512);
    }
    for (std::size_t uWritten = 0; uWritten < IMAGE_SIZE; uWritten += vecBlock.size()) {
        // A failed write leaves the image short, which MeasureFleet then reports as not complete,
        // as it expects exactly IMAGE_SIZE bytes at each gateway.
        if (write(hFile, vecBlock.data(), vecBlock.size()) < 0) {
            break;
        }
    }
    close(hFile);
    return szPath;
}

int MeasureFleet(std::size_t uGateways, const std::string& strImage) {
    CPollEventLoop loop(CPollEventLoop::Clock::Virtual);
    std::uint16_t uPort = 0;
    std::vector<std::unique_ptr<CAckingGateway>> vecGateways;
    std::vector<std::string> vecHosts;
    for (std::size_t i = 0; i < uGateways; ++i) {
        // Each gateway has a loopback address of its own, so that all can listen on one port. The
        // last two parts run from 1.1 to 1.250 for indices 0 to 249, and index 250 gets 2.1.
        const std::string strAddress =
            "127.0." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250);
        vecGateways.push_back(std::make_unique<CAckingGateway>(loop, strAddress, &uPort));
        if (!vecGateways.back()->Listening()) {
            std::fprintf(stderr, "cannot listen at %s:%u\n", strAddress.c_str(), uPort);
            return 1;
        }
        vecHosts.push_back(strAddress);
    }
    CSamplingObserver output;
    // The baselines are taken once the gateways and the observer exist, so these stay out of the
    // growth. The peak is set back to the live count, which drops what the setup and the parent's
    // MakeImage had raised it to.
    const std::size_t uBaseNew = uLiveBytes;
    const std::size_t uBaseMalloc = MallocBytes();
    uPeakBytes = uBaseNew;
    {
        CFleetRunner runner(loop, output,
                            {HeldFileAt(strImage), "GATEFIRM.BIN", uPort, uGateways, 0, {}});
        runner.Start(vecHosts);
        loop.RunUntil([&runner] { return runner.IsFinished(); });
    }
    const std::vector<CGatewayResult>& vecResults = output.vecResults;
    // A session's own word is not enough: the gateway must also have counted every byte of the
    // image.
    const bool bAllComplete =
        std::all_of(vecResults.begin(), vecResults.end(),
                    [](const CGatewayResult& r) { return r.bComplete; }) &&
        std::all_of(vecGateways.begin(), vecGateways.end(),
                    [](const auto& p) { return p->Received() == IMAGE_SIZE; });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double dNewKiB = static_cast<double>(uPeakBytes - uBaseNew) / 1024.0;
    const double dMallocKiB =
        static_cast<double>(std::max(output.uPeakMalloc, uBaseMalloc) - uBaseMalloc) / 1024.0;
    std::printf("%9zu  %14.1f  %12.2f  %17.1f  %15.2f  %13ld  %s\n", uGateways, dNewKiB,
                dNewKiB / static_cast<double>(uGateways), dMallocKiB,
                dMallocKiB / static_cast<double>(uGateways), usage.ru_maxrss,
                bAllComplete ? "all complete" : "NOT ALL COMPLETE");
    std::fflush(stdout);
    return bAllComplete ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> vecSizes = {1, 12, 100};
    if (argc > 1) {
        vecSizes.clear();
        for (int i = 1; i < argc; ++i) {
            vecSizes.push_back(std::strtoul(argv[i], nullptr, 10));
        }
    }
    const std::string strImage = MakeImage();
    std::printf("image of %zu bytes, held open and read by every session\n", IMAGE_SIZE);
    std::printf("%9s  %14s  %12s  %17s  %15s  %13s\n", "gateways", "new peak KiB", "KiB/gateway",
                "malloc peak KiB", "KiB/gateway", "max RSS KiB");
    // Flushed before the fork, since a child would inherit buffered text and print the heading
    // again.
    std::fflush(stdout);
    int nExit = 0;
    for (const std::size_t uGateways : vecSizes) {
        const pid_t nChild = fork();
        if (nChild == 0) {
            // Ends the child without running the static destructors or exit handlers copied from
            // the parent; MeasureFleet has flushed its row itself.
            std::_Exit(MeasureFleet(uGateways, strImage));
        }
        int nStatus = 0;
        // Waiting here runs the fleets one after another, so the rows keep their order and no two
        // measurements overlap.
        waitpid(nChild, &nStatus, 0);
        // A child ended by a signal counts as a failure, and one failed size makes the whole run
        // exit with 1.
        nExit |= WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 1;
    }
    // Only the parent removes the image, after the last child has finished with it.
    std::remove(strImage.c_str());
    return nExit;
}
