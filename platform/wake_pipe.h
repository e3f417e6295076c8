#pragma once

#include <system_error>

// A self-pipe: one byte written from any thread or a signal handler makes the read end readable,
// so that a loop that waits on descriptors wakes up. The bytes carry nothing; a full pipe drops
// one, since a single unread byte wakes the loop as well as many.
class CWakePipe {
public:
    CWakePipe() = default;
    ~CWakePipe();
    CWakePipe(const CWakePipe&) = delete;
    CWakePipe& operator=(const CWakePipe&) = delete;

    // false, with the reason in error, when no pipe can be made.
    bool Open(std::error_code& error);
    void Close();
    bool IsOpen() const { return m_hRead >= 0; }

    // The descriptor to wait on; -1 while closed.
    int ReadHandle() const { return m_hRead; }

    // One write(2), nothing else: async-signal-safe, and errno is left as it was.
    void Signal() const;

    // Takes every byte written so far, so that the read end waits for the next one.
    void Drain() const;

private:
    int m_hRead = -1;
    int m_hWrite = -1;
};
