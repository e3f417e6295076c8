#include "tftp/preparation_job.h"

#include <system_error>
#include <utility>

CPreparationJob::CPreparationJob(IEventLoop& loop, IFileApi& files, std::string strPath,
                                 UpgradeFileType eType, std::int64_t nMaxSize, DoneProc fnDone)
    : m_loop(loop), m_strPath(std::move(strPath)), m_fnDone(std::move(fnDone)) {
    std::error_code error;
    m_uWake = m_loop.AddWake([this] { Deliver(); }, error);
    if (m_uWake == NO_WAKE) {
        FailSoon();
        return;
    }
    try {
        m_thread = std::thread([this, &files, eType, nMaxSize] { Run(files, eType, nMaxSize); });
    } catch (const std::system_error&) {
        FailSoon();
        return;
    }
    m_loop.ExpectWake(m_uWake);
}

// The cancel check is asked between blocks of 8192 bytes, so the thread ends within a block.
CPreparationJob::~CPreparationJob() {
    m_bCancelled.store(true);
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_loop.RemoveWake(m_uWake);
    m_loop.KillTimer(m_uFailureTimer);
}

// A preparation that was stopped removes its own files; what it gives then is dropped with the
// job, so nobody asks for the wake of a job that is going.
void CPreparationJob::Run(IFileApi& files, UpgradeFileType eType, std::int64_t nMaxSize) {
    CPreparedUpgrade prepared = PrepareUpgrade(m_strPath.c_str(), eType, files, nMaxSize,
                                               [this] { return m_bCancelled.load(); });
    if (m_bCancelled.load()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_prepared = std::move(prepared);
    }
    m_loop.Wake(m_uWake);
}

// Delivered from the loop like any result, so that the owner hears of it the same way.
void CPreparationJob::FailSoon() {
    CPreparedUpgrade failed;
    failed.failure = CTftpReport(TftpReportCode::ImageNotMade, m_strPath);
    m_prepared = std::move(failed);
    m_uFailureTimer = m_loop.SetTimer(0, TimerKind::OneShot, [this] {
        m_uFailureTimer = NO_TIMER;
        Deliver();
    });
}

// A wake may run with nothing to deliver: the wake's id may have served an earlier holder whose
// wake was still on its way. fnDone runs last, since it may destroy the job.
void CPreparationJob::Deliver() {
    std::optional<CPreparedUpgrade> prepared;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        prepared.swap(m_prepared);
    }
    if (!prepared || !m_fnDone) {
        return;
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    const DoneProc fnDone = std::exchange(m_fnDone, nullptr);
    fnDone(std::move(*prepared));
}
