#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "tftp/tftp_owner.h"

// The owner of the fuzzed transfer: traps on a report that follows the final one. fnInside runs
// inside each report, once it was checked, for what an owner may do there.
class CCheckingOwner final : public ITftpOwner {
public:
    void OnTftpStatus(const CTftpReport& report) override;

    bool HasFinal() const { return m_bFinal; }
    TftpOutcome FinalOutcome() const { return m_eFinalOutcome; }
    std::size_t ReportCount() const { return m_uReports; }

    std::function<void(const CTftpReport&)> fnInside;

private:
    bool m_bFinal = false;
    TftpOutcome m_eFinalOutcome = TftpOutcome::Pending;
    std::size_t m_uReports = 0;
};
