#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/poll_event_loop.h"
#include "platform/socket_api.h"
#include "tests/support/fake_tftp_server.h"
#include "tests/support/faulty_file_api.h"
#include "tests/support/loopback_endpoint.h"
#include "tests/support/temp_dir.h"
#include "tftp/report_lines.h"
#include "tftp/tftp_owner.h"
#include "tftp/tftp_session.h"

// The wParam of a report that ends its transfer.
inline constexpr std::uint32_t TFTP_STATUS_FINAL = 1;

// One report as the owner received it, its text as the status box shows it.
struct CReport {
    std::uint32_t wParam;
    std::string strText;
    TftpOutcome eOutcome;
    std::uint64_t uTimeMs;
    CTftpReport report;
};

// An owner that writes down every report, with its text as a status box shows it.
class CRecordingOwner final : public ITftpOwner {
public:
    std::function<std::uint64_t()> fnNowMs;
    std::vector<CReport> vecReports;
    // Runs inside each report, after it was written down.
    std::function<void(const CReport&)> fnOnReport;

    void OnTftpStatus(const CTftpReport& report) override;

    int FinalCount() const;
    std::vector<std::string> Texts() const;
    // The texts without the progress dots.
    std::vector<std::string> TextsWithoutDots() const;
    const CReport& Last() const { return vecReports.back(); }

private:
    CReportLines m_lines;
};

// The real socket calls, any of which can be made to fail with a chosen error.
class CFaultySocketApi final : public ISocketApi {
public:
    bool bFailOpen = false;
    int nFailSendNumber = 0;                // the nth SendTo fails (1 is the first); 0: none
    int nFailRecvNumber = 0;                // the nth RecvFrom fails; 0: none
    int nError = 0;                         // the error of those failures
    std::optional<std::uint32_t> routeMtu;  // what RouteMtu tells; unset: the system's answer
    int nOpen = 0;                          // sockets open now
    int nSends = 0;
    int nRecvs = 0;

    SocketHandle Open() override;
    long SendTo(SocketHandle hSocket, const void* pData, std::size_t uLength,
                const CIpv4Endpoint& to) override;
    long RecvFrom(SocketHandle hSocket, void* pBuffer, std::size_t uCapacity,
                  CIpv4Endpoint& from) override;
    void Close(SocketHandle hSocket) override;
    std::uint32_t RouteMtu(std::uint32_t uAddress) override;
    int LastError() const override { return m_nLastError; }

private:
    int m_nLastError = 0;
};

// A session on the virtual-time loop, its recording owner and a fake server, all in one process.
class SessionTest : public ::testing::Test {
protected:
    SessionTest();
    void SetUp() override;

    // Writes strContents to a file of that name in the temporary folder and uploads it unchanged.
    void StartUpload(const std::string& strName, const std::string& strContents);
    void StartDownload(const std::string& strRemote, const char* pszLocalDir);
    // Runs the loop until the final report, or until two minutes of loop time have passed, and
    // lets the server take in the packets sent until then.
    void RunToEnd();
    // Passes when neither the session nor the server has any timer left: the loop then has
    // nothing to wait for, and its time stands still.
    void ExpectNothingPending();
    std::string LocalPath(const std::string& strName) const { return (m_dir / strName).string(); }
    // Where the fake server takes requests.
    CIpv4Endpoint Server() const { return Loopback(m_server.Port()); }
    // "Connected to IP 127.0.0.1, socket <the server's transfer port>.\r\n"
    std::string ConnectedText() const;
    // The reports of a transfer that went well and ended with strFinal.
    std::vector<std::string> NormalTexts(const std::string& strFinal) const;

    CTempDir m_dir;
    CPollEventLoop m_loop{CPollEventLoop::Clock::Virtual};
    CFakeTftpServer m_server;
    CFaultySocketApi m_sockets;
    CFaultyFileApi m_files;
    std::unique_ptr<CTftpSession> m_pSession;
    CRecordingOwner m_owner;
};

using Texts = std::vector<std::string>;
