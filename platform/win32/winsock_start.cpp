/*
 * Asks for Winsock 2.2 once and keeps the answer, a failure included, for later calls.
 */
#include "platform/win32/winsock_start.h"

#include <winsock2.h>

bool StartWinsock() {
    static const bool s_bStarted = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return s_bStarted;
}
