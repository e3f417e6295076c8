#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tftp/tftp_report.h"

// How one gateway of a fleet ended.
struct CGatewayResult {
    std::string strHost;  // as the operator named it
    bool bComplete = false;
    std::uint64_t uBytes = 0;  // data bytes sent in its last attempt
    std::uint64_t uMs = 0;     // what its attempts took, together
    unsigned nAttempts = 0;
    // The final report of its last failed attempt without its line end, or why it never had one
    // (a name that does not resolve, an interruption), with the code of that report; both empty
    // when nothing failed.
    std::string strLastFailure;
    std::optional<TftpReportCode> eLastFailure;

    void NoteFailure(const CTftpReport& failure);
    // Every block of the last attempt went out, and the gateway never acknowledged the last one.
    bool IsUnconfirmed() const;
    // "complete", "failed" or "unconfirmed": the stable word of the outputs.
    const char* OutcomeWord() const;
};
