#pragma once

#include <cstdint>

#include "platform/event_loop.h"
#include "tftp/tftp_report.h"

// The owner of a transfer: it receives every report.
//
// Inside any report the owner may read the session, destroy it, or start another transfer on it.
// A transfer ended that way before its final report is cancelled at the server, as by a
// destruction at any other time, and its reports stop there; the session touches nothing of
// itself once the call returns. The final report comes when the session has already reset
// itself: socket, timers and file are closed, a failed download's bytes are at its .part name,
// and the session is idle, so that a transfer started there begins afresh. BytesTransferred()
// and the other values still tell of the transfer that ended until another starts.
class ITftpOwner {
public:
    // Every report of the transfer in order: progress, the ticks while data flows, and the one
    // final report (report.Kind()). The report is valid only during the call; its words are
    // report_text.h's, and the line breaks around the ticks are the owner's to show.
    virtual void OnTftpStatus(const CTftpReport& report) = 0;

protected:
    ~ITftpOwner() = default;
};
