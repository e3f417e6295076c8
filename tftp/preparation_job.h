#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "image/upgrade_file_type.h"
#include "platform/event_loop.h"
#include "platform/file_api.h"
#include "tftp/upgrade_preparation.h"

// PrepareUpgrade on a thread of its own, so that the loop goes on turning while a large firmware is
// compressed: a window repaints, and an operator who gives up is heard at once. What the
// preparation gives reaches fnDone on the loop's thread, through a wake of the loop, and never from
// inside the constructor. The thread touches nothing of the loop's but Wake, and nothing of its
// owner's at all.
//
// Destroying the job before fnDone has run stops the preparation at its next block, waits for the
// thread and leaves no file of an unfinished preparation behind; fnDone is never called after that.
// An image that was complete by then stays beside the operator's file, as every image made does.
// fnDone may destroy the job.
class CPreparationJob final {
public:
    using DoneProc = std::function<void(CPreparedUpgrade&& prepared)>;

    // files is used on the job's thread. A loop that cannot be woken, or a thread that cannot be
    // started, gives the failure of an image not made, all the same through fnDone.
    CPreparationJob(IEventLoop& loop, IFileApi& files, std::string strPath, UpgradeFileType eType,
                    std::int64_t nMaxSize, DoneProc fnDone);
    ~CPreparationJob();
    CPreparationJob(const CPreparationJob&) = delete;
    CPreparationJob& operator=(const CPreparationJob&) = delete;

private:
    void Run(IFileApi& files, UpgradeFileType eType, std::int64_t nMaxSize);
    void FailSoon();
    void Deliver();

    IEventLoop& m_loop;
    const std::string m_strPath;
    DoneProc m_fnDone;
    std::atomic<bool> m_bCancelled{false};
    // What the preparation gave, from its end until it is delivered.
    std::mutex m_mutex;
    std::optional<CPreparedUpgrade> m_prepared;
    WakeId m_uWake = NO_WAKE;
    TimerId m_uFailureTimer = NO_TIMER;
    std::thread m_thread;
};
