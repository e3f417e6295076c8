/*
 * Tells what stands at a path, and whether two paths lead to one file, by opening each path and
 * asking the system about the handle. Both questions go through CPathHandle, which keeps either
 * the handle or the error of the failed open and closes the handle when it goes. Nothing is kept
 * between calls.
 */
#include "platform/path_kind.h"

#include <windows.h>

#include <optional>

#include "platform/path_look.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

namespace {

// An open handle for looking at what stands at a path, links followed; it reads nothing, so it
// gets through whatever another program holds open.
class CPathHandle {
public:
    // Access 0 asks for attributes alone, and without FILE_FLAG_BACKUP_SEMANTICS a folder could
    // not be opened.
    explicit CPathHandle(const char* pszPath)
        : m_hPath(CreateFileW(WidePath(pszPath).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)),
          m_dwError(m_hPath == INVALID_HANDLE_VALUE ? GetLastError() : 0) {}
    ~CPathHandle() {
        if (m_hPath != INVALID_HANDLE_VALUE) {
            CloseHandle(m_hPath);
        }
    }
    CPathHandle(const CPathHandle&) = delete;
    CPathHandle& operator=(const CPathHandle&) = delete;

    bool IsOpen() const { return m_hPath != INVALID_HANDLE_VALUE; }
    DWORD Error() const { return m_dwError; }
    HANDLE Handle() const { return m_hPath; }

    std::optional<BY_HANDLE_FILE_INFORMATION> Information() const {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!IsOpen() || !GetFileInformationByHandle(m_hPath, &info)) {
            return std::nullopt;
        }
        return info;
    }

private:
    // Must stay declared before m_dwError, whose initializer reads it: members are initialized in
    // the order of declaration.
    HANDLE m_hPath;
    DWORD m_dwError;
};

// A device (NUL, CON) or a pipe has no file information of a disk.
PathKind KindOfOpenPath(const CPathHandle& path) {
    if (GetFileType(path.Handle()) != FILE_TYPE_DISK) {
        return PathKind::Other;
    }
    const auto info = path.Information();
    if (!info) {
        return PathKind::Other;
    }
    return (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Directory
                                                                    : PathKind::RegularFile;
}

}  // namespace

int LookAtPath(const char* pszPath, PathKind& eKind) {
    const CPathHandle path(pszPath);
    // On failure eKind is left untouched, so it holds an answer only when 0 is returned.
    if (!path.IsOpen()) {
        return ErrnoOfSystemError(path.Error());
    }
    eKind = KindOfOpenPath(path);
    return 0;
}

bool IsSameFile(const char* pszFirst, const char* pszSecond) {
    const auto first = CPathHandle(pszFirst).Information();
    const auto second = CPathHandle(pszSecond).Information();
    // A file index is unique only within its volume, so the serial number must match too. A path
    // that cannot be opened gives false, even against itself.
    return first && second && first->dwVolumeSerialNumber == second->dwVolumeSerialNumber &&
           first->nFileIndexHigh == second->nFileIndexHigh &&
           first->nFileIndexLow == second->nFileIndexLow;
}
