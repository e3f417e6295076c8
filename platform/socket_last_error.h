#pragma once

// The code (an errno value) of the last failed call of the system's sockets on this thread, which
// ISocketApi::LastError tells. Kept apart from errno and WSAGetLastError, so that a call made in
// between cannot change it.
int LastSocketError();

// Keeps nError as that code; returns -1, what a failed call returns.
long SocketFailed(int nError);
