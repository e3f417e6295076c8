#pragma once

#include <cstdint>

#include "tftp/tftp_owner.h"

// The owner of the fuzzed transfer: traps on a report that follows the final one.
class CCheckingOwner final : public ITftpOwner {
public:
    void OnTftpStatus(const CTftpReport& report) override;

    bool HasFinal() const { return m_bFinal; }
    TftpOutcome FinalOutcome() const { return m_eFinalOutcome; }

private:
    bool m_bFinal = false;
    TftpOutcome m_eFinalOutcome = TftpOutcome::Pending;
};
