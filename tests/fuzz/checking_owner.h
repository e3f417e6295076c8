#pragma once

#include <cstdint>

#include "tftp/tftp_owner.h"
#include "tftp/tftp_session.h"

// The owner of the fuzzed transfer: hands socket notifications to the session and traps on a
// report that follows the final one.
class CCheckingOwner final : public ITftpOwner {
public:
    CTftpSession* pSession = nullptr;

    void OnTftpStatus(const CTftpReport& report) override;
    void OnTftpSocket(std::uint32_t lParam) override { pSession->OnSocketEvent(lParam); }

    bool HasFinal() const { return m_bFinal; }
    TftpOutcome FinalOutcome() const { return m_eFinalOutcome; }

private:
    bool m_bFinal = false;
    TftpOutcome m_eFinalOutcome = TftpOutcome::Pending;
};
