/*
 * Examines paths with stat, which follows links, so a link counts as what it points to.
 */
#include "platform/path_kind.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/path_look.h"

// st_mode is passed on untranslated, so the build stops where the system's bits differ from these
// constants.
static_assert(S_IFMT == MODE_TYPE_BITS && S_IFREG == MODE_REGULAR_FILE &&
              S_IFDIR == MODE_DIRECTORY);

int LookAtPath(const char* pszPath, PathKind& eKind) {
    struct stat info {};
    if (stat(pszPath, &info) != 0) {
        return errno;
    }
    eKind = KindOfMode(info.st_mode);
    return 0;
}

// Device and inode together identify a file; a path that stat cannot reach equals nothing, not
// even itself.
bool IsSameFile(const char* pszFirst, const char* pszSecond) {
    struct stat first {};
    struct stat second {};
    return stat(pszFirst, &first) == 0 && stat(pszSecond, &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
