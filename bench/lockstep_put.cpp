// The least a Windows upload can do, which bench/windows_lockstep.sh measures voipupgrade-cli.exe
// against under one Wine: a lock-step TFTP write of FILE under its own name, in octet mode with
// 512-byte blocks, over blocking Winsock calls and nothing else. An ACK that does not come within
// the receive time-out has the last datagram sent again; the transfer fails after a few in a row,
// on an ERROR from the server, and on any failed call. The exit status is 0 only once the ACK of
// the short block that ends the file has come.
// Usage: lockstep_put HOST PORT FILE

#include <winsock2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::uint16_t OPCODE_WRQ = 2;
constexpr std::uint16_t OPCODE_DATA = 3;
constexpr std::uint16_t OPCODE_ACK = 4;
constexpr std::uint16_t OPCODE_ERROR = 5;
constexpr std::size_t HEADER_SIZE = 4;
constexpr std::size_t BLOCK_SIZE = 512;
constexpr DWORD RECEIVE_TIMEOUT_MS = 1000;
constexpr int MAX_TRIES = 5;

void PutWord(char* pAt, std::uint16_t uValue) {
    pAt[0] = static_cast<char>(uValue >> 8);
    pAt[1] = static_cast<char>(uValue & 0xFF);
}

std::uint16_t GetWord(const char* pAt) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(pAt[0]) << 8 |
                                      static_cast<unsigned char>(pAt[1]));
}

[[noreturn]] void Fail(const char* pszWhat) {
    std::fprintf(stderr, "lockstep_put: %s failed (%d)\n", pszWhat, WSAGetLastError());
    std::exit(EXIT_FAILURE);
}

[[noreturn]] void FailWith(const char* pszText) {
    std::fprintf(stderr, "lockstep_put: %s\n", pszText);
    std::exit(EXIT_FAILURE);
}

const char* LastComponent(const char* pszPath) {
    const char* pszName = pszPath;
    for (const char* p = pszPath; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') {
            pszName = p + 1;
        }
    }
    return pszName;
}

class CLockstepPut {
public:
    CLockstepPut(SOCKET hSocket, const sockaddr_in& server, std::FILE* pFile)
        : m_hSocket(hSocket), m_to(server), m_pFile(pFile) {}

    void Run(const char* pszRemote) {
        PutWord(m_packet, OPCODE_WRQ);
        const std::string strRequest = std::string(pszRemote) + '\0' + "octet" + '\0';
        if (strRequest.size() > BLOCK_SIZE) {
            FailWith("the file's name is too long");
        }
        std::memcpy(m_packet + 2, strRequest.data(), strRequest.size());
        m_nLength = static_cast<int>(2 + strRequest.size());
        SendPacket();
        for (std::uint16_t uBlock = 0;; ++uBlock) {
            AwaitAck(uBlock);
            if (m_bLastSent) {
                return;
            }
            ReadBlock(static_cast<std::uint16_t>(uBlock + 1));
            SendPacket();
        }
    }

private:
    void SendPacket() {
        if (sendto(m_hSocket, m_packet, m_nLength, 0, reinterpret_cast<const sockaddr*>(&m_to),
                   sizeof m_to) != m_nLength) {
            Fail("sendto");
        }
    }

    void ReadBlock(std::uint16_t uBlock) {
        PutWord(m_packet, OPCODE_DATA);
        PutWord(m_packet + 2, uBlock);
        const std::size_t uRead = std::fread(m_packet + HEADER_SIZE, 1, BLOCK_SIZE, m_pFile);
        if (uRead < BLOCK_SIZE && std::ferror(m_pFile) != 0) {
            FailWith("reading the file failed");
        }
        m_bLastSent = uRead < BLOCK_SIZE;
        m_nLength = static_cast<int>(HEADER_SIZE + uRead);
    }

    // The first answer comes from the port that the server keeps for the transfer; anything from
    // elsewhere is ignored.
    void AwaitAck(std::uint16_t uBlock) {
        int nTries = 1;
        for (;;) {
            char reply[BLOCK_SIZE + HEADER_SIZE];
            sockaddr_in from{};
            int nFromLen = sizeof from;
            const int nReceived = recvfrom(m_hSocket, reply, sizeof reply, 0,
                                           reinterpret_cast<sockaddr*>(&from), &nFromLen);
            if (nReceived == SOCKET_ERROR) {
                if (WSAGetLastError() != WSAETIMEDOUT) {
                    Fail("recvfrom");
                }
                if (++nTries > MAX_TRIES) {
                    FailWith("no answer from the server");
                }
                SendPacket();
                continue;
            }
            if (from.sin_addr.s_addr != m_to.sin_addr.s_addr ||
                (m_bAnswered && from.sin_port != m_to.sin_port) ||
                nReceived < static_cast<int>(HEADER_SIZE)) {
                continue;
            }
            const std::uint16_t uOpcode = GetWord(reply);
            if (uOpcode == OPCODE_ERROR) {
                FailWith("the server sent an ERROR");
            }
            if (uOpcode == OPCODE_ACK && GetWord(reply + 2) == uBlock) {
                m_to.sin_port = from.sin_port;
                m_bAnswered = true;
                return;
            }
        }
    }

    SOCKET m_hSocket;
    sockaddr_in m_to;
    std::FILE* m_pFile;
    char m_packet[BLOCK_SIZE + HEADER_SIZE] = {};
    int m_nLength = 0;
    bool m_bAnswered = false;
    bool m_bLastSent = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        FailWith("usage: lockstep_put HOST PORT FILE");
    }
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        FailWith("WSAStartup failed");
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = inet_addr(argv[1]);
    server.sin_port = htons(static_cast<u_short>(std::atoi(argv[2])));
    if (server.sin_addr.s_addr == INADDR_NONE || server.sin_port == 0) {
        FailWith("HOST must be a dotted IPv4 address and PORT a port number");
    }
    std::FILE* pFile = std::fopen(argv[3], "rb");
    if (pFile == nullptr) {
        FailWith("the file cannot be opened");
    }
    const SOCKET hSocket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (hSocket == INVALID_SOCKET) {
        Fail("socket");
    }
    const DWORD dwTimeoutMs = RECEIVE_TIMEOUT_MS;
    if (setsockopt(hSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeoutMs),
                   sizeof dwTimeoutMs) != 0) {
        Fail("setsockopt");
    }
    CLockstepPut(hSocket, server, pFile).Run(LastComponent(argv[3]));
    std::fclose(pFile);
    closesocket(hSocket);
    WSACleanup();
    return EXIT_SUCCESS;
}
