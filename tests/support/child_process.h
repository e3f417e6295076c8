#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"

// A program started in the background with no standard input and both output streams captured,
// so that a test can run several at once, read what one has printed so far, and stop it.
class CChildProcess {
public:
    CChildProcess() = default;
    // Kills a child that is still running.
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // false when the program could not be started. hStdout and hStderr, when not -1, are given to
    // the program as its output streams (a pipe, a terminal) instead of being captured; the
    // caller keeps its own copies and reads them. The arguments are UTF-8.
    bool Start(const std::vector<std::string>& args, int hStdout = -1, int hStderr = -1);
    // What it has written to standard output so far.
    std::string OutputSoFar() const;
    // Asks it to end (SIGTERM); on Windows, ends it.
    void Terminate() const;
#ifndef _WIN32
    // Interrupts it as Ctrl-C on its terminal would (SIGINT).
    void Interrupt() const;
#endif
    // Waits for its end; one that has not ended after watchdog is killed and reported hung.
    CProcessResult Wait(std::chrono::milliseconds watchdog = std::chrono::milliseconds::max());

private:
#ifdef _WIN32
    void* m_hProcess = nullptr;  // the process's HANDLE
#else
    pid_t m_nPid = -1;
#endif
    std::string m_strOut;
    std::string m_strErr;
};
