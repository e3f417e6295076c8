/*
 * Tells whether a stream is a terminal and whether two streams are the same one.
 */
#include "platform/terminal.h"

#include <sys/stat.h>
#include <unistd.h>

bool IsTerminal(std::FILE* pStream) {
    return isatty(fileno(pStream)) != 0;
}

bool ShareTerminal(std::FILE* pFirst, std::FILE* pSecond) {
    struct stat first {};
    struct stat second {};
    // st_rdev identifies the terminal device itself, so separately opened descriptors of it still
    // match.
    return IsTerminal(pFirst) && IsTerminal(pSecond) && fstat(fileno(pFirst), &first) == 0 &&
           fstat(fileno(pSecond), &second) == 0 && first.st_rdev == second.st_rdev;
}
