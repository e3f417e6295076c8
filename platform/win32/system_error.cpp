/*
 * Maps codes from GetLastError and WSAGetLastError to errno values in one switch, so a caller need
 * not say which of the two its code came from. That works because Winsock's codes start at 10000,
 * clear of the system codes listed here.
 */
#include "platform/win32/system_error.h"

// winsock2.h must come before windows.h.
#include <winsock2.h>

#include <windows.h>

#include <cerrno>

int ErrnoOfSystemError(unsigned long dwError) {
    switch (dwError) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case WSAEACCES:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER:
        case WSAEINVAL:
            return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_TOO_MANY_OPEN_FILES:
        case WSAEMFILE:
            return EMFILE;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        // Memory that ran out is reported as ENOBUFS, not ENOMEM, so code that tests for ENOMEM
        // will not match these.
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case WSAENOBUFS:
            return ENOBUFS;
        case WSAEWOULDBLOCK:
            return EWOULDBLOCK;
        // RecvFrom in socket_api.cpp compares with this value to decide whether the sender is
        // known.
        case WSAEMSGSIZE:
            return EMSGSIZE;
        case WSAECONNRESET:
            return ECONNRESET;
        case WSAENETUNREACH:
            return ENETUNREACH;
        case WSAEHOSTUNREACH:
            return EHOSTUNREACH;
        case WSAEADDRINUSE:
            return EADDRINUSE;
        case WSAEADDRNOTAVAIL:
            return EADDRNOTAVAIL;
        case WSAENOTSOCK:
            return ENOTSOCK;
        case WSAEINTR:
            return EINTR;
        // Zero lands here too: a call made without a failure before it yields EIO, not success.
        default:
            return EIO;
    }
}
