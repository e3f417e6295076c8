/*
 * Each thread has its own slot, so threads never overwrite each other's code.
 */
#include "platform/socket_last_error.h"

namespace {

thread_local int g_nLastError = 0;

}  // namespace

int LastSocketError() {
    return g_nLastError;
}

long SocketFailed(int nError) {
    g_nLastError = nError;
    return -1;
}
