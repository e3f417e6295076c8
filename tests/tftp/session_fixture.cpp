/*
 * Joins a session, a recording owner and a fake server on one virtual-time loop. SetUp must have
 * run before a transfer is started, as it starts the server and builds the session. The session's
 * socket calls pass through CFaultySocketApi, which counts them and fails the chosen one, while
 * its reports end up in vecReports. RunToEnd watches that list for a final report, and the tests
 * then read it.
 */
#include "tests/tftp/session_fixture.h"

#include "tests/support/file_bytes.h"
#include "tftp/report_text.h"

void CRecordingOwner::OnTftpStatus(const CTftpReport& report) {
    const bool bFinal = report.Kind() == TftpReportKind::Final;
    vecReports.push_back({bFinal ? TFTP_STATUS_FINAL : 0U,
                          m_lines.BreakBefore(report) + ReportText(report), report.Outcome(),
                          fnNowMs ? fnNowMs() : 0, report});
    if (fnOnReport) {
        // A copy, because the callback may start another transfer or clear vecReports, which would
        // leave a reference into the vector dangling.
        const CReport report = vecReports.back();
        fnOnReport(report);
    }
}

int CRecordingOwner::FinalCount() const {
    int nFinal = 0;
    for (const CReport& report : vecReports) {
        nFinal += report.wParam == TFTP_STATUS_FINAL ? 1 : 0;
    }
    return nFinal;
}

std::vector<std::string> CRecordingOwner::Texts() const {
    std::vector<std::string> vecTexts;
    for (const CReport& report : vecReports) {
        vecTexts.push_back(report.strText);
    }
    return vecTexts;
}

std::vector<std::string> CRecordingOwner::TextsWithoutDots() const {
    std::vector<std::string> vecTexts;
    for (const CReport& report : vecReports) {
        // Drops a text that is exactly one dot; "Transferring data." stays.
        if (report.strText != ".") {
            vecTexts.push_back(report.strText);
        }
    }
    return vecTexts;
}

SocketHandle CFaultySocketApi::Open() {
    if (bFailOpen) {
        m_nLastError = nError;
        return INVALID_SOCKET_HANDLE;
    }
    const SocketHandle hSocket = SystemSocketApi().Open();
    nOpen += hSocket != INVALID_SOCKET_HANDLE ? 1 : 0;
    return hSocket;
}

long CFaultySocketApi::SendTo(SocketHandle hSocket, const void* pData, std::size_t uLength,
                              const CIpv4Endpoint& to) {
    // Counted before the comparison, so the first call is 1 and a setting of 0 never matches. One
    // call fails, with nothing sent, and later ones go through again.
    if (++nSends == nFailSendNumber) {
        m_nLastError = nError;
        return -1;
    }
    const long nSent = SystemSocketApi().SendTo(hSocket, pData, uLength, to);
    // Fetched right after the call, before another system call can overwrite it.
    m_nLastError = SystemSocketApi().LastError();
    return nSent;
}

long CFaultySocketApi::RecvFrom(SocketHandle hSocket, void* pBuffer, std::size_t uCapacity,
                                CIpv4Endpoint& from) {
    // The forced failure does not touch the socket, so a datagram waiting there can still be read
    // by the next call.
    if (++nRecvs == nFailRecvNumber) {
        m_nLastError = nError;
        return -1;
    }
    const long nReceived = SystemSocketApi().RecvFrom(hSocket, pBuffer, uCapacity, from);
    m_nLastError = SystemSocketApi().LastError();
    return nReceived;
}

void CFaultySocketApi::Close(SocketHandle hSocket) {
    // Counts down whatever the handle, so a socket closed twice shows as a wrong nOpen in
    // ExpectNothingPending.
    --nOpen;
    SystemSocketApi().Close(hSocket);
}

std::uint32_t CFaultySocketApi::RouteMtu(std::uint32_t uAddress) {
    // A set value of 0 is returned as it is, which is how a test plays a route of unknown MTU.
    return routeMtu ? *routeMtu : SystemSocketApi().RouteMtu(uAddress);
}

// The server reads the time through m_loop, which must stay declared before it.
SessionTest::SessionTest() : m_server(m_loop, [this] { return m_loop.NowMs(); }) {}

void SessionTest::SetUp() {
    ASSERT_TRUE(m_server.Start());
    m_pSession = std::make_unique<CTftpSession>(m_loop, m_sockets, m_files);
    m_owner.fnNowMs = [this] { return m_loop.NowMs(); };
}

void SessionTest::StartUpload(const std::string& strName, const std::string& strContents) {
    WriteFileBytes(m_dir / strName, strContents);
    m_pSession->StartUpload(Server(), LocalPath(strName).c_str(), UpgradeFileType::Firmware, false,
                            &m_owner);
}

void SessionTest::StartDownload(const std::string& strRemote, const char* pszLocalDir) {
    m_pSession->StartDownload(Server(), strRemote.c_str(), pszLocalDir, &m_owner);
}

void SessionTest::RunToEnd() {
    // The limit is virtual time, so it leaves room for the 60000 ms final wait without a real
    // delay.
    m_loop.RunUntil([this] { return m_owner.FinalCount() > 0; }, 120000);
    // Lets the server take in what the session sent last.
    m_loop.RunUntil([] { return false; }, 0);
}

void SessionTest::ExpectNothingPending() {
    const std::uint64_t uBeforeMs = m_loop.NowMs();
    m_loop.RunUntil([] { return false; });
    EXPECT_EQ(m_loop.NowMs(), uBeforeMs);
    EXPECT_EQ(m_sockets.nOpen, 0);
    // A test may have destroyed the session already; then the loop and the socket count alone
    // decide.
    EXPECT_TRUE(m_pSession == nullptr || m_pSession->IsIdle());
}

std::string SessionTest::ConnectedText() const {
    return "Connected to IP 127.0.0.1, socket " + std::to_string(m_server.TransferPort()) + ".\r\n";
}

std::vector<std::string> SessionTest::NormalTexts(const std::string& strFinal) const {
    // "Transferring data." ends without a line break, so strFinal has to begin with "\r\n".
    return {"Starting TFTP session\r\n", ConnectedText(), "Transferring data.", strFinal};
}
