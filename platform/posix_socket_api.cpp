#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/socket_api.h"

namespace {

// The code of the last failure on this thread, kept apart from errno so that a call made in
// between cannot change it.
thread_local int g_nLastError = 0;

long Failed() {
    g_nLastError = errno;
    return -1;
}

class CPosixSocketApi final : public ISocketApi {
public:
    int Open() override {
        const int hSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (hSocket < 0) {
            g_nLastError = errno;
        }
        return hSocket;
    }

    long SendTo(int hSocket, const void* pData, std::size_t uLength,
                const sockaddr_in& addrTo) override {
        const ssize_t nSent = ::sendto(hSocket, pData, uLength, 0,
                                       reinterpret_cast<const sockaddr*>(&addrTo), sizeof addrTo);
        return nSent < 0 ? Failed() : nSent;
    }

    long RecvFrom(int hSocket, void* pBuffer, std::size_t uCapacity,
                  sockaddr_in& addrFrom) override {
        socklen_t uAddrLen = sizeof addrFrom;
        // MSG_TRUNC makes the result the datagram's real length, so a longer one is told apart
        // from one that fits exactly.
        const ssize_t nReceived = ::recvfrom(hSocket, pBuffer, uCapacity, MSG_TRUNC,
                                             reinterpret_cast<sockaddr*>(&addrFrom), &uAddrLen);
        if (nReceived < 0) {
            return Failed();
        }
        if (static_cast<std::size_t>(nReceived) > uCapacity) {
            g_nLastError = EMSGSIZE;
            return -1;
        }
        return nReceived;
    }

    void Close(int hSocket) override { ::close(hSocket); }

    int LastError() const override { return g_nLastError; }
};

}  // namespace

ISocketApi& PosixSocketApi() {
    static CPosixSocketApi s_api;
    return s_api;
}
