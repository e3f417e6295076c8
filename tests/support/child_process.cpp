/*
 * Runs a program through posix_spawn with its output going to temporary files, which need no
 * reader while the child runs, so a full pipe can't block it. Start creates the files and the
 * process, OutputSoFar reads the file at any moment, and Wait reaps the child and collects both
 * streams. A positive m_nPid means a child not yet reaped; the signalling methods, Wait and the
 * destructor all go by it.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

constexpr auto POLL_INTERVAL = std::chrono::milliseconds(5);

std::string ReadWhole(const std::string& strPath) {
    std::ifstream stream(strPath, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::string CaptureFile(const char* pszName) {
    std::string strPath =
        (std::filesystem::temp_directory_path() / (std::string(pszName) + "-XXXXXX")).string();
    // mkstemp fills in the X's in place and creates the file, which reserves the name; the child
    // opens it again by path.
    close(mkstemp(strPath.data()));
    return strPath;
}

void AddOutput(posix_spawn_file_actions_t* pActions, int hStream, int hGiven,
               const std::string& strCapture) {
    if (hGiven >= 0) {
        posix_spawn_file_actions_adddup2(pActions, hGiven, hStream);
    } else {
        // No O_CREAT, as CaptureFile has already made the file, so the mode of 0 is not used.
        posix_spawn_file_actions_addopen(pActions, hStream, strCapture.c_str(), O_WRONLY | O_TRUNC,
                                         0);
    }
}

// A child ended by a signal has no exit code and gives -1.
int ExitStatus(int nStatus) {
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

}  // namespace

CChildProcess::~CChildProcess() {
    if (m_nPid > 0) {
        kill(m_nPid, SIGKILL);
        waitpid(m_nPid, nullptr, 0);
    }
    for (const std::string& strPath : {m_strOut, m_strErr}) {
        if (!strPath.empty()) {
            std::filesystem::remove(strPath);
        }
    }
}

bool CChildProcess::Start(const std::vector<std::string>& args, int hStdout, int hStderr) {
    m_strOut = CaptureFile("voipupgrade-stdout");
    m_strErr = CaptureFile("voipupgrade-stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    AddOutput(&actions, STDOUT_FILENO, hStdout, m_strOut);
    AddOutput(&actions, STDERR_FILENO, hStderr, m_strErr);
    // argv needs writable, null-terminated strings; its pointers lead into these copies, which
    // must stay unchanged until the spawn returns.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& strArg : copies) {
        argv.push_back(strArg.data());
    }
    argv.push_back(nullptr);
    const bool bStarted =
        posix_spawn(&m_nPid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!bStarted) {
        m_nPid = -1;
    }
    return bStarted;
}

std::string CChildProcess::OutputSoFar() const {
    return ReadWhole(m_strOut);
}

void CChildProcess::Terminate() const {
    if (m_nPid > 0) {
        kill(m_nPid, SIGTERM);
    }
}

void CChildProcess::Interrupt() const {
    if (m_nPid > 0) {
        kill(m_nPid, SIGINT);
    }
}

CProcessResult CChildProcess::Wait(std::chrono::milliseconds watchdog) {
    CProcessResult result;
    if (m_nPid <= 0) {
        return result;
    }
    int nStatus = 0;
    // The largest value means no limit and is handled apart, because adding it to the present time
    // would overflow.
    if (watchdog == std::chrono::milliseconds::max()) {
        waitpid(m_nPid, &nStatus, 0);
    } else {
        const auto deadline = std::chrono::steady_clock::now() + watchdog;
        while (waitpid(m_nPid, &nStatus, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(m_nPid, SIGKILL);
                waitpid(m_nPid, &nStatus, 0);
                result.bHung = true;
                break;
            }
            std::this_thread::sleep_for(POLL_INTERVAL);
        }
    }
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    m_nPid = -1;
    result.nExitStatus = ExitStatus(nStatus);
    result.strStdout = ReadWhole(m_strOut);
    result.strStderr = ReadWhole(m_strErr);
    return result;
}
