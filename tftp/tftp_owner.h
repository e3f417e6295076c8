#pragma once

#include <cstdint>

#include "platform/event_loop.h"
#include "tftp/tftp_report.h"

// The owner of a transfer: it receives every report.
class ITftpOwner {
public:
    // Every report of the transfer in order: progress, the ticks while data flows, and the one
    // final report (report.Kind()). The report is valid only during the call; its words are
    // report_text.h's, and the line breaks around the ticks are the owner's to show.
    virtual void OnTftpStatus(const CTftpReport& report) = 0;

protected:
    ~ITftpOwner() = default;
};
