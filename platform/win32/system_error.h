#pragma once

// The errno value that the portable code compares for a failure that the system reports by a
// code of its own (GetLastError, WSAGetLastError, both DWORD); EIO for one without a counterpart.
int ErrnoOfSystemError(unsigned long dwError);
