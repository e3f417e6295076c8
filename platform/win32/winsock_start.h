#pragma once

// Starts Windows Sockets for the process, once, before its first socket or name lookup; true when
// it runs. Never stopped: it goes with the process.
bool StartWinsock();
