/*
 * Runs a program through CreateProcessW with its output going to temporary files or to streams
 * that the caller gives. Start joins the arguments into one quoted command line and passes
 * inheritable handles; Wait collects the exit code and the output. A non-null m_hProcess means a
 * child that Wait has not yet dealt with, and whoever clears it must close the handle.
 */
#include "tests/support/child_process.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// The u8string makes the path convert from UTF-8; a plain string would be read in the process's
// narrow code page.
std::wstring Wide(const std::string& strText) {
    const std::filesystem::path path(std::u8string(strText.begin(), strText.end()));
    return path.native();
}

// One argument as the runtime of the started program splits its command line again: quoted
// when it holds a blank or a quote, a quote escaped, and the backslashes before a quote (the
// closing one too) doubled.
std::wstring Quoted(const std::wstring& strArg) {
    // An empty argument has to be quoted too, or it would vanish from the command line.
    if (!strArg.empty() && strArg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return strArg;
    }
    std::wstring strQuoted = L"\"";
    std::size_t uBackslashes = 0;
    for (const wchar_t cChar : strArg) {
        if (cChar == L'\\') {
            ++uBackslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote: a\b c keeps its single one, while in
        // a\"b the one becomes two, plus one for the quote, so three are written.
        strQuoted.append(cChar == L'"' ? uBackslashes * 2 + 1 : uBackslashes, L'\\');
        strQuoted.push_back(cChar);
        uBackslashes = 0;
    }
    strQuoted.append(uBackslashes * 2, L'\\');
    strQuoted.push_back(L'"');
    return strQuoted;
}

// A file that does not exist reads as empty, as when the caller gave the stream and no capture
// file was made.
std::string ReadWhole(const std::string& strPath) {
    std::ifstream stream(strPath, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Only makes up a name; OutputHandle creates the file when the stream is to be captured.
std::string CaptureFile(const char* pszName) {
    std::random_device random;
    return (std::filesystem::temp_directory_path() /
            (std::string(pszName) + "-" + std::to_string(random())))
        .string();
}

// A handle that the started program inherits; the caller closes its own once it has started.
HANDLE InheritedFile(const std::wstring& strPath, DWORD dwAccess, DWORD dwCreation) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    // Sharing lets the test read the file while the child still holds it open for writing.
    return CreateFileW(strPath.c_str(), dwAccess,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &attributes,
                       dwCreation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A stream the caller gives (a runtime descriptor), or a new capture file.
HANDLE OutputHandle(int hGiven, const std::string& strCapture) {
    if (hGiven < 0) {
        return InheritedFile(Wide(strCapture), GENERIC_WRITE, CREATE_ALWAYS);
    }
    HANDLE hCopy = nullptr;
    // The caller's handle may not be inheritable, so the child gets an inheritable duplicate and
    // the caller's own stays open.
    DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(_get_osfhandle(hGiven)),
                    GetCurrentProcess(), &hCopy, 0, TRUE, DUPLICATE_SAME_ACCESS);
    return hCopy;
}

}  // namespace

CChildProcess::~CChildProcess() {
    if (m_hProcess != nullptr) {
        TerminateProcess(m_hProcess, 1);
        // TerminateProcess returns before the process is gone; the wait lets its handles on the
        // capture files close before they are removed.
        WaitForSingleObject(m_hProcess, INFINITE);
        CloseHandle(m_hProcess);
    }
    for (const std::string& strPath : {m_strOut, m_strErr}) {
        if (!strPath.empty()) {
            std::error_code error;
            // The overload with an error code does not throw, which a destructor must not do.
            std::filesystem::remove(strPath, error);
        }
    }
}

bool CChildProcess::Start(const std::vector<std::string>& args, int hStdout, int hStderr) {
    m_strOut = CaptureFile("voipupgrade-stdout");
    m_strErr = CaptureFile("voipupgrade-stderr");
    std::wstring strCommandLine;
    for (const std::string& strArg : args) {
        strCommandLine += (strCommandLine.empty() ? L"" : L" ") + Quoted(Wide(strArg));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = InheritedFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = OutputHandle(hStdout, m_strOut);
    startup.hStdError = OutputHandle(hStderr, m_strErr);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. The TRUE
    // lets the child inherit the handles.
    const bool bStarted =
        CreateProcessW(Wide(args[0]).c_str(), strCommandLine.data(), nullptr, nullptr, TRUE, 0,
                       nullptr, nullptr, &startup, &process) != 0;
    // Closed whether or not the start succeeded. A write end of a pipe left open here would keep
    // its reader from ever seeing the end.
    for (HANDLE hStream : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (hStream != INVALID_HANDLE_VALUE && hStream != nullptr) {
            CloseHandle(hStream);
        }
    }
    if (bStarted) {
        CloseHandle(process.hThread);
        m_hProcess = process.hProcess;
    }
    return bStarted;
}

std::string CChildProcess::OutputSoFar() const {
    return ReadWhole(m_strOut);
}

void CChildProcess::Terminate() const {
    if (m_hProcess != nullptr) {
        TerminateProcess(m_hProcess, 1);
    }
}

CProcessResult CChildProcess::Wait(std::chrono::milliseconds watchdog) {
    CProcessResult result;
    if (m_hProcess == nullptr) {
        return result;
    }
    // INFINITE is the largest DWORD, so a finite watchdog is capped one below it: 4294967295 ms
    // becomes 4294967294 rather than an endless wait.
    const DWORD dwWait =
        watchdog == std::chrono::milliseconds::max()
            ? INFINITE
            : static_cast<DWORD>(std::min<long long>(watchdog.count(), INFINITE - 1));
    if (WaitForSingleObject(m_hProcess, dwWait) == WAIT_TIMEOUT) {
        TerminateProcess(m_hProcess, 1);
        WaitForSingleObject(m_hProcess, INFINITE);
        result.bHung = true;
    }
    DWORD dwExitCode = 0;
    // After a hang the code would only be the 1 given to TerminateProcess, so the result keeps its
    // default status.
    if (!result.bHung && GetExitCodeProcess(m_hProcess, &dwExitCode) != 0) {
        result.nExitStatus = static_cast<int>(dwExitCode);
    }
    CloseHandle(m_hProcess);
    m_hProcess = nullptr;
    // Read after the process has ended, so that its last output is included.
    result.strStdout = ReadWhole(m_strOut);
    result.strStderr = ReadWhole(m_strErr);
    return result;
}
