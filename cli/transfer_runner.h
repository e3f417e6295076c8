#pragma once

#include <cstddef>
#include <cstdint>

#include "cli/progress_line.h"
#include "image/upgrade_file_type.h"
#include "platform/interrupt_watch.h"
#include "platform/ipv4_endpoint.h"
#include "platform/poll_event_loop.h"
#include "tftp/report_lines.h"
#include "tftp/tftp_options.h"
#include "tftp/tftp_owner.h"
#include "tftp/tftp_session.h"
#include "tftp/tftp_tolerance.h"
#include "tftp/upgrade_preparation.h"

// Runs one transfer to its end on a real-time loop: every report goes to standard output exactly as
// the engine words it (on a terminal, with its control bytes shown escaped), flushed as it comes,
// and a live progress line to standard error when that is a terminal. The result is the process's
// exit status. A report that cannot be written to standard output ends the transfer as failed, and
// so does Ctrl-C or SIGTERM.
class CTransferRunner final : public ITftpOwner {
public:
    explicit CTransferRunner(const CTftpOptions& options = {},
                             const CTftpTolerance& tolerance = {});

    int Upload(const CIpv4Endpoint& server, const char* pszPath, UpgradeFileType eType,
               bool bPackage);
    int Download(const CIpv4Endpoint& server, const char* pszRemote, const char* pszLocalDir);

private:
    CPreparedUpgrade Prepare(const char* pszPath, UpgradeFileType eType);
    void Print(const CTftpReport& report);
    void Print(const std::string& strText) const;
    int RunToEnd();
    void OnTftpStatus(const CTftpReport& report) override;
    void DrawProgress();

    CPollEventLoop m_loop;
    CTftpSession m_session;
    // Ctrl-C or SIGTERM, heard from the preparation of an image to the end of the transfer, with
    // no moment between them at which a signal would end the program unheard.
    CInterruptWatch m_interrupt;
    CProgressLine m_progress;
    bool m_bStdoutIsTerminal;
    std::size_t m_uLargestBlockSize;
    TimerId m_uProgressTimer = NO_TIMER;
    std::uint64_t m_uStartMs = 0;
    bool m_bFinished = false;
    bool m_bSucceeded = false;
    // Nobody reads the reports any more: the transfer ends with the session, which goes with the
    // runner, and fails.
    bool m_bOutputFailed = false;
    bool m_bInterrupted = false;
    CReportLines m_lines;
    // The last report was a progress dot, so a line of the runner's own starts on a new line.
    bool m_bInRowOfTicks = false;
};
