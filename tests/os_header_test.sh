#!/usr/bin/env bash
# The system is reached only through platform/: a product source outside a platform's own folder
# (platform/posix/, platform/win32/) or the Win32 front end (app/win32/) that includes a header of
# an operating system (POSIX, Linux or Windows), or that asks whether it is built for Windows
# (_WIN32), would tie that part to one system. A new platform's folder joins IMPLEMENTATIONS.
# Prints every such include and condition, and fails when there is one.
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/.."

IMPLEMENTATIONS='^(platform/(posix|win32)|app/win32)/'

OS_HEADERS='unistd\.h|fcntl\.h|poll\.h|signal\.h|csignal|netdb\.h|termios\.h|dirent\.h|pwd\.h|grp\.h'
OS_HEADERS+='|strings\.h|spawn\.h|pthread\.h|sched\.h|semaphore\.h|syslog\.h|dlfcn\.h|ifaddrs\.h|glob\.h|libgen\.h'
OS_HEADERS+='|sys/|netinet/|arpa/|net/|linux/'
OS_HEADERS+='|windows\.h|winsock\.h|winsock2\.h|ws2tcpip\.h|mswsock\.h|iphlpapi\.h|io\.h|direct\.h'
OS_HEADERS+='|process\.h|conio\.h'

product_lines() {
    grep -niE "$1" -r platform tftp image fleet cli app \
        --include='*.h' --include='*.hpp' --include='*.cpp' | grep -vE "$IMPLEMENTATIONS"
}

status=0
found=$(product_lines "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($OS_HEADERS)")
if [ -n "$found" ]; then
    echo "Only a platform's own folder (platform/posix/, platform/win32/) and app/win32/ may include the system's headers:"
    echo "$found"
    status=1
fi
found=$(product_lines "^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif|elifdef|elifndef)[^a-z0-9_].*\b_WIN32\b")
if [ -n "$found" ]; then
    echo "Only a platform's own folder (platform/posix/, platform/win32/) and app/win32/ may tell Windows from other systems:"
    echo "$found"
    status=1
fi
exit $status
