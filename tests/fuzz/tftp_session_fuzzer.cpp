// Drives one transfer of a CTftpSession per input through scripted sockets and a manual loop.
//
// Input: a flags byte (FLAG_...), with FLAG_END_IN_REPORT the number of the report inside which
// the owner destroys the session, for an upload two bytes of file size, then steps, each a byte
// that chooses a STEP_... and the bytes that step takes. When the steps run out, timers fire
// until the transfer ends. Traps when a transfer ends with other than one final report, has not
// let go of every timer, watch and socket by the time its final report comes or its owner
// destroyed the session, does not end within a few retransmission time-outs, or reports success
// for other bytes than it carried.

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "image/upgrade_names.h"
#include "platform/ipv4_endpoint.h"
#include "tests/fuzz/checking_owner.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/manual_event_loop.h"
#include "tests/fuzz/scripted_socket_api.h"
#include "tests/fuzz/transfer_checks.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tftp/tftp_protocol.h"
#include "tftp/tftp_session.h"
#include "tftp/tftp_tolerance.h"

namespace {

constexpr CIpv4Endpoint SERVER = {INADDR_LOOPBACK, TFTP_SERVER_PORT};
constexpr char REMOTE_NAME[] = "fuzz.bin";
constexpr char UPLOAD_NAME[] = "upload.bin";

constexpr std::uint8_t FLAG_DOWNLOAD = 0x01;
constexpr std::uint8_t FLAG_PACKAGE = 0x02;  // an upload sends the file's upgrade image
constexpr std::uint8_t FLAG_FAIL_OPEN = 0x04;
constexpr std::uint8_t FLAG_FAIL_WATCH = 0x08;
constexpr std::uint8_t FLAG_FAIL_REQUEST = 0x10;  // the request cannot be sent
// The request asks for tsize, so that OACKs, their refusal and error 8 come into play; the block
// size and the window stay those of the plain transfer that the checks read.
constexpr std::uint8_t FLAG_ASK_SIZE = 0x20;
// The owner destroys the session inside one of its reports, final or not.
constexpr std::uint8_t FLAG_END_IN_REPORT = 0x40;

// Up to a few blocks, so that sizes around each 512-byte boundary come up often.
constexpr std::size_t MAX_UPLOAD_SIZE = 3 * TFTP_BLOCK_SIZE + 64;

// Step bytes, taken modulo STEP_COUNT.
constexpr std::uint8_t STEP_DATAGRAM = 0;       // sender byte, length word, the datagram's bytes
constexpr std::uint8_t STEP_FIRE_TIMER = 1;     // the next timer expires
constexpr std::uint8_t STEP_SPURIOUS_READ = 2;  // a read notification with nothing to read
constexpr std::uint8_t STEP_RECV_ERROR = 3;     // error byte: the next receive fails with it
constexpr std::uint8_t STEP_SEND_ERROR = 4;     // the next send fails
constexpr std::uint8_t STEP_COUNT = 5;

// Datagram lengths reach a little past the largest packet, so that oversized ones come up.
constexpr std::size_t MAX_DATAGRAM_SIZE = TFTP_PACKET_SIZE + 8;

// Once the script is over nothing answers, and the retransmission timer must end the transfer:
// within its three expiries, or once every block went out, within the last block's final wait.
constexpr std::uint64_t END_WITHIN_MS =
    static_cast<std::uint64_t>(TFTP_MAX_RETRIES + 1) * TFTP_RETRANSMIT_MS + TFTP_FINAL_WAIT_MS;

void Check(bool bHolds) {
    if (!bHolds) {
        __builtin_trap();
    }
}

// Sender byte: the low two bits choose the port, bit 2 another host than the server.
CIpv4Endpoint SenderOf(std::uint8_t uChoice) {
    constexpr std::uint16_t PORTS[] = {TFTP_SERVER_PORT, 50000, 50001, 50002};
    return {(uChoice & 4) != 0 ? INADDR_LOOPBACK + 1 : INADDR_LOOPBACK, PORTS[uChoice & 3]};
}

const CTempDir& Folder() {
    static const CTempDir dir;
    return dir;
}

class CSessionRun {
public:
    explicit CSessionRun(CFuzzInput& input) : m_input(input) {
        m_owner.fnInside = [this](const CTftpReport& report) { OnReport(report); };
    }

    void Start() {
        const std::uint8_t uFlags = m_input.TakeByte();
        if ((uFlags & FLAG_END_IN_REPORT) != 0) {
            m_uEndAtReport = 1 + m_input.TakeByte() % 8;
        }
        m_sockets.bFailOpen = (uFlags & FLAG_FAIL_OPEN) != 0;
        m_loop.bFailWatch = (uFlags & FLAG_FAIL_WATCH) != 0;
        if ((uFlags & FLAG_FAIL_REQUEST) != 0) {
            m_sockets.FailNextSend();
        }
        if ((uFlags & FLAG_ASK_SIZE) != 0) {
            m_pSession->SetOptions({0, 0, true});
        }
        m_bDownload = (uFlags & FLAG_DOWNLOAD) != 0;
        if (m_bDownload) {
            std::remove(Folder().File(REMOTE_NAME).c_str());
            m_pSession->StartDownload(SERVER, REMOTE_NAME, Folder().Path().c_str(), &m_owner);
            return;
        }
        StartUpload((uFlags & FLAG_PACKAGE) != 0);
    }

    void PlayScript() {
        while (!m_input.IsEmpty() && !IsOver()) {
            PlayStep();
        }
    }

    void RunToEnd() {
        const std::uint64_t uDeadlineMs = m_loop.NowMs() + END_WITHIN_MS;
        while (!IsOver()) {
            Check(m_loop.FireNextTimer() && m_loop.NowMs() <= uDeadlineMs);
        }
    }

    // Also inside the final report, which comes once the session has reset itself.
    void CheckEnd() const {
        Check(!m_loop.HasTimers() && !m_loop.IsWatching() && m_sockets.OpenCount() == 0);
        if (m_pSession == nullptr) {
            return;
        }
        Check(m_pSession->IsIdle());
        if (m_bDownload) {
            CheckDownload();
        } else {
            CheckUpload();
        }
    }

private:
    bool IsOver() const { return m_owner.HasFinal() || m_pSession == nullptr; }

    void OnReport(const CTftpReport& report) {
        if (report.Kind() == TftpReportKind::Final) {
            CheckEnd();
        }
        if (m_owner.ReportCount() == m_uEndAtReport) {
            m_pSession.reset();
        }
    }

    void StartUpload(bool bPackage) {
        const std::size_t uSize = m_input.TakeWord() % (MAX_UPLOAD_SIZE + 1);
        const std::string strPath = Folder().File(UPLOAD_NAME);
        WriteFileBytes(strPath, PatternBytes(uSize, 7));
        m_strSentPath = strPath;
        if (bPackage) {
            char szImage[256];
            Check(DeriveUpgradeName(strPath.c_str(), IMAGE_EXTENSION, szImage, sizeof szImage));
            m_strSentPath = szImage;
        }
        m_pSession->StartUpload(SERVER, strPath.c_str(), UpgradeFileType::Firmware, bPackage,
                                &m_owner);
        // The image is made on a thread of its own; the script starts once it went out, or once
        // the owner ended the session inside the report that the making began.
        while (m_pSession != nullptr && m_pSession->IsPreparing()) {
            m_loop.RunWakes();
            std::this_thread::yield();
        }
    }

    void PlayStep() {
        switch (m_input.TakeByte() % STEP_COUNT) {
            case STEP_DATAGRAM:
                OfferDatagram();
                m_loop.NotifyWatchers();
                break;
            case STEP_FIRE_TIMER:
                m_loop.FireNextTimer();
                break;
            case STEP_SPURIOUS_READ:
                m_loop.NotifyWatchers();
                break;
            case STEP_RECV_ERROR:
                m_sockets.FailNextRecv(m_input.TakeByte() + 1);
                m_loop.NotifyWatchers();
                break;
            case STEP_SEND_ERROR:
                m_sockets.FailNextSend();
                break;
        }
        if (IsOver()) {
            CheckEnd();
        }
    }

    void OfferDatagram() {
        const CIpv4Endpoint from = SenderOf(m_input.TakeByte());
        std::size_t uLength = 0;
        const std::uint8_t* pBytes =
            m_input.TakeBytes(m_input.TakeWord() % (MAX_DATAGRAM_SIZE + 1), &uLength);
        m_sockets.Offer(pBytes, uLength, from);
    }

    void CheckDownload() const {
        const CCarried accepted = AcceptedDownload(m_sockets.Traffic(), SERVER.uAddress);
        if (m_owner.FinalOutcome() != TftpOutcome::Succeeded) {
            return;
        }
        Check(accepted.bEnded && m_pSession->BytesTransferred() == accepted.strBytes.size() &&
              ReadFileBytes(Folder().File(REMOTE_NAME)) == accepted.strBytes);
    }

    void CheckUpload() const {
        const CCarried sent = SentUpload(m_sockets.Traffic());
        if (m_owner.FinalOutcome() != TftpOutcome::Succeeded) {
            return;
        }
        Check(sent.bEnded && m_pSession->BytesTransferred() == sent.strBytes.size() &&
              ReadFileBytes(m_strSentPath) == sent.strBytes);
    }

    CFuzzInput& m_input;
    CManualEventLoop m_loop;
    CScriptedSocketApi m_sockets{m_loop};
    std::unique_ptr<CTftpSession> m_pSession = std::make_unique<CTftpSession>(m_loop, m_sockets);
    CCheckingOwner m_owner;
    // The report inside which the owner destroys the session; 0: none.
    std::size_t m_uEndAtReport = 0;
    bool m_bDownload = false;
    std::string m_strSentPath;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uSize) {
    CFuzzInput input(pData, uSize);
    CSessionRun run(input);
    run.Start();
    run.PlayScript();
    run.RunToEnd();
    run.CheckEnd();
    return 0;
}
