#include "tests/support/process_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

std::string ReadAndRemove(const std::string& strPath) {
    std::ifstream stream(strPath, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    std::filesystem::remove(strPath);
    return text.str();
}

std::string CaptureFile(const char* pszName) {
    std::string strPath =
        (std::filesystem::temp_directory_path() / (std::string(pszName) + "-XXXXXX")).string();
    close(mkstemp(strPath.data()));
    return strPath;
}

}  // namespace

CProcessResult RunProcess(const std::vector<std::string>& args) {
    const std::string strOut = CaptureFile("voipupgrade-stdout");
    const std::string strErr = CaptureFile("voipupgrade-stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, strOut.c_str(), O_WRONLY | O_TRUNC,
                                     0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, strErr.c_str(), O_WRONLY | O_TRUNC,
                                     0);
    std::vector<char*> argv;
    std::vector<std::string> copies = args;
    for (std::string& strArg : copies) {
        argv.push_back(strArg.data());
    }
    argv.push_back(nullptr);

    CProcessResult result;
    pid_t nPid = -1;
    if (posix_spawn(&nPid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int nStatus = 0;
        waitpid(nPid, &nStatus, 0);
        result.nExitStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.strStdout = ReadAndRemove(strOut);
    result.strStderr = ReadAndRemove(strErr);
    return result;
}
