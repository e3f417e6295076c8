#include "cli/transfer_runner.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "cli/commands.h"
#include "platform/terminal_text.h"
#include "platform/terminal.h"
#include "tftp/preparation_job.h"
#include "tftp/report_text.h"

CTransferRunner::CTransferRunner(const CTftpOptions& options, const CTftpTolerance& tolerance)
    : m_session(m_loop),
      m_interrupt(m_loop, [this] { m_bInterrupted = true; }),
      m_progress(stderr),
      m_bStdoutIsTerminal(IsTerminal(stdout)),
      m_uLargestBlockSize(options.LargestBlockSize()) {
    m_session.SetOptions(options);
    m_session.SetTolerance(tolerance);
}

int CTransferRunner::Upload(const CIpv4Endpoint& server, const char* pszPath, UpgradeFileType eType,
                            bool bPackage) {
    if (!bPackage) {
        m_uStartMs = m_loop.NowMs();
        m_session.StartUpload(server, pszPath, eType, false, this);
        return RunToEnd();
    }
    Print(CTftpReport(TftpReportCode::PreparingUpgrade));
    const CPreparedUpgrade prepared = Prepare(pszPath, eType);
    if (!prepared.IsReady()) {
        Print(prepared.failure);
        return EXIT_FAILED;
    }
    m_uStartMs = m_loop.NowMs();
    m_session.StartSend(server, prepared.image, prepared.pszRemoteName, this);
    return RunToEnd();
}

// The image is made here rather than by the session, so that Ctrl-C or SIGTERM while a large
// firmware is compressed ends the preparation as interrupted, with the report that says so: the
// job stops, its files go, and the exit status is that of a failure.
CPreparedUpgrade CTransferRunner::Prepare(const char* pszPath, UpgradeFileType eType) {
    std::optional<CPreparedUpgrade> prepared;
    {
        const CPreparationJob job(
            m_loop, SystemFileApi(), pszPath, eType, TftpMaxFileSize(m_uLargestBlockSize),
            [&prepared](CPreparedUpgrade&& made) { prepared = std::move(made); });
        m_loop.RunUntil([&prepared] { return prepared || CInterruptWatch::Heard(); });
    }
    if (CInterruptWatch::Heard()) {
        return InterruptedPreparation(pszPath);
    }
    if (!prepared) {
        // The loop could not wait for the job.
        prepared.emplace().failure = CTftpReport(TftpReportCode::ImageNotMade, pszPath);
    }
    return std::move(*prepared);
}

int CTransferRunner::Download(const CIpv4Endpoint& server, const char* pszRemote,
                              const char* pszLocalDir) {
    m_uStartMs = m_loop.NowMs();
    m_session.StartDownload(server, pszRemote, pszLocalDir, this);
    return RunToEnd();
}

int CTransferRunner::RunToEnd() {
    if (m_progress.IsShown() && !m_bFinished) {
        m_uProgressTimer =
            m_loop.SetTimer(PROGRESS_REDRAW_MS, TimerKind::Periodic, [this] { DrawProgress(); });
    }
    // Ctrl-C or SIGTERM ends the transfer with the runner, whose session then tells the server to
    // drop what it received, rather than leaving it to wait for its own time-out.
    m_loop.RunUntil([this] { return m_bFinished || m_bInterrupted; });
    m_loop.KillTimer(m_uProgressTimer);
    m_progress.Erase();
    if (m_bInterrupted && !m_bFinished) {
        Print(m_bInRowOfTicks ? "\r\n" : "");
        Print(CTftpReport(TftpReportCode::TransferInterrupted));
    } else if (m_loop.PollError() != 0) {
        std::fprintf(stderr, "voipupgrade-cli: waiting for the network failed: %s\n",
                     std::strerror(m_loop.PollError()));
    } else if (!m_bFinished) {
        std::fputs("voipupgrade-cli: the transfer stopped without a final report\n", stderr);
    } else if (m_bOutputFailed) {
        std::fputs(OUTPUT_FAILED_TEXT, stderr);
    }
    return m_bSucceeded ? EXIT_DONE : EXIT_FAILED;
}

void CTransferRunner::OnTftpStatus(const CTftpReport& report) {
    m_progress.Erase();
    Print(report);
    m_bInRowOfTicks = report.Kind() == TftpReportKind::Tick;
    if (std::ferror(stdout) != 0) {
        m_bOutputFailed = true;
        m_bFinished = true;
        m_bSucceeded = false;
        return;
    }
    if (report.Kind() == TftpReportKind::Final) {
        m_bFinished = true;
        m_bSucceeded = report.Outcome() == TftpOutcome::Succeeded;
    } else {
        DrawProgress();
    }
}

// A report that ends a row of progress dots first ends their line, as the dialogs' status box
// does.
void CTransferRunner::Print(const CTftpReport& report) {
    Print(m_lines.BreakBefore(report) + ReportText(report));
}

void CTransferRunner::Print(const std::string& strText) const {
    std::fputs(m_bStdoutIsTerminal ? EscapeForTerminal(strText).c_str() : strText.c_str(), stdout);
    std::fflush(stdout);
}

void CTransferRunner::DrawProgress() {
    const double dSeconds = static_cast<double>(m_loop.NowMs() - m_uStartMs) / 1000.0;
    m_progress.Draw(m_session.BytesTransferred(), m_session.BytesExpected(), dSeconds);
}
