#include "cli/transfer_runner.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "cli/terminal_text.h"

namespace {

constexpr std::uint32_t PROGRESS_REDRAW_MS = 250;

}  // namespace

CTransferRunner::CTransferRunner(std::uint16_t uServerPort, const CTftpOptions& options)
    : m_session(m_loop), m_progress(stderr), m_bStdoutIsTerminal(isatty(STDOUT_FILENO) != 0) {
    m_session.SetServerPort(uServerPort);
    m_session.SetOptions(options);
}

int CTransferRunner::Upload(const char* pszHost, const char* pszPath, UpgradeFileType eType,
                            bool bPackage) {
    m_uStartMs = m_loop.NowMs();
    m_session.StartUpload(pszHost, pszPath, eType, bPackage, this);
    return RunToEnd();
}

int CTransferRunner::Download(const char* pszHost, const char* pszRemote, const char* pszLocalDir) {
    m_uStartMs = m_loop.NowMs();
    m_session.StartDownload(pszHost, pszRemote, pszLocalDir, this);
    return RunToEnd();
}

int CTransferRunner::RunToEnd() {
    if (m_progress.IsShown() && !m_bFinished) {
        m_uProgressTimer =
            m_loop.SetTimer(PROGRESS_REDRAW_MS, TimerKind::Periodic, ProgressTimerProc,
                            reinterpret_cast<std::uintptr_t>(this));
    }
    m_loop.RunUntil([this] { return m_bFinished; });
    m_loop.KillTimer(m_uProgressTimer);
    m_progress.Erase();
    if (m_loop.PollError() != 0) {
        std::fprintf(stderr, "voipupgrade-cli: waiting for the network failed: %s\n",
                     std::strerror(m_loop.PollError()));
    } else if (!m_bFinished) {
        std::fputs("voipupgrade-cli: the transfer stopped without a final report\n", stderr);
    } else if (m_bOutputFailed) {
        std::fputs(OUTPUT_FAILED_TEXT, stderr);
    }
    return m_bSucceeded ? EXIT_DONE : EXIT_FAILED;
}

void CTransferRunner::OnTftpStatus(std::uint32_t /*wParam*/, const char* pszText,
                                   TftpOutcome eOutcome) {
    m_progress.Erase();
    std::fputs(m_bStdoutIsTerminal ? EscapeForTerminal(pszText).c_str() : pszText, stdout);
    std::fflush(stdout);
    if (std::ferror(stdout) != 0) {
        m_bOutputFailed = true;
        m_bFinished = true;
        m_bSucceeded = false;
        return;
    }
    if (IsFinalOutcome(eOutcome)) {
        m_bFinished = true;
        m_bSucceeded = eOutcome == TftpOutcome::Succeeded;
    } else {
        DrawProgress();
    }
}

void CTransferRunner::OnTftpSocket(std::uint32_t lParam) {
    m_session.OnSocketEvent(lParam);
}

void CTransferRunner::ProgressTimerProc(TimerId, std::uintptr_t dwUser) {
    reinterpret_cast<CTransferRunner*>(dwUser)->DrawProgress();
}

void CTransferRunner::DrawProgress() {
    const double dSeconds = static_cast<double>(m_loop.NowMs() - m_uStartMs) / 1000.0;
    m_progress.Draw(m_session.BytesTransferred(), m_session.BytesExpected(), dSeconds);
}
