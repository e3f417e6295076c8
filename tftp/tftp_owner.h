#pragma once

#include <cstdint>

#include "platform/event_loop.h"

// How a transfer stands when a report is delivered.
enum class TftpOutcome : std::uint8_t {
    Pending,    // a progress report: the transfer goes on
    Succeeded,  // the final report of a completed transfer
    Failed,     // the final report of any failure
};

// True for the outcome of the one report that ends a transfer.
constexpr bool IsFinalOutcome(TftpOutcome eOutcome) {
    return eOutcome != TftpOutcome::Pending;
}

inline constexpr std::uint32_t TFTP_STATUS_PROGRESS = 0;
inline constexpr std::uint32_t TFTP_STATUS_FINAL = 1;

// The owner of a transfer: it receives every report.
class ITftpOwner {
public:
    // wParam is TFTP_STATUS_FINAL for the one report that ends a transfer, else
    // TFTP_STATUS_PROGRESS. pszText is valid only during the call.
    virtual void OnTftpStatus(std::uint32_t wParam, const char* pszText, TftpOutcome eOutcome) = 0;

protected:
    ~ITftpOwner() = default;
};
