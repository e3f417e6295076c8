#include "platform/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CanReadFile(const char* pszPath) {
    // Without O_NONBLOCK a named pipe would hold the caller in open(2) until a writer appears.
    const int hFile = open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (hFile < 0) {
        return false;
    }
    struct stat info {};
    const bool bRegular = fstat(hFile, &info) == 0 && S_ISREG(info.st_mode);
    close(hFile);
    return bRegular;
}

bool PathExists(const char* pszPath) {
    struct stat info {};
    return stat(pszPath, &info) == 0;
}
