/*
 * Turns a signal into an ordinary event of the loop by way of a non-blocking pipe: OnSignal writes
 * a byte, the loop finds the read end ready and calls OnTftpSocket, and that runs the callback.
 * The flag and the write end are shared by the whole file because a signal handler is given no
 * object to work on. If the pipe cannot be made, no handler is installed and the signals keep the
 * effect they had.
 */
#include "cli/interrupt_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace {

volatile std::sig_atomic_t hInterruptPipe = -1;

// Set inside the handler, so it must never take a lock.
std::atomic<bool> bInterruptHeard{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnSignal(int /*nSignal*/) {
    bInterruptHeard.store(true);
    // A failing write changes errno, which the code that the signal broke into may be about to
    // read.
    const int nSavedErrno = errno;
    const char cWake = 1;
    [[maybe_unused]] const ssize_t nWritten = write(hInterruptPipe, &cWake, 1);
    errno = nSavedErrno;
}

}  // namespace

CInterruptWatch::CInterruptWatch(IEventLoop& loop, std::function<void()> fnOnInterrupt)
    : m_loop(loop), m_fnOnInterrupt(std::move(fnOnInterrupt)) {
    bInterruptHeard.store(false);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        return;
    }
    m_hRead = pipeEnds[0];
    hInterruptPipe = pipeEnds[1];
    m_loop.WatchSocket(m_hRead, this);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
}

CInterruptWatch::~CInterruptWatch() {
    if (m_hRead < 0) {
        return;
    }
    // The former handlers come back before the pipe is closed, so that a later signal does not
    // write to a descriptor number that is closed or used again.
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
    m_loop.UnwatchSocket(m_hRead);
    close(m_hRead);
    close(hInterruptPipe);
    hInterruptPipe = -1;
}

void CInterruptWatch::OnTftpSocket(std::uint32_t /*lParam*/) {
    char buffer[16];
    // Empties the pipe, so that several signals in a row lead to one callback and no leftover byte
    // wakes the loop again.
    while (read(m_hRead, buffer, sizeof buffer) > 0) {
    }
    m_fnOnInterrupt();
}

bool CInterruptWatch::Heard() {
    return bInterruptHeard.load();
}
