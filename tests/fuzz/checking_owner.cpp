#include "tests/fuzz/checking_owner.h"

void CCheckingOwner::OnTftpStatus(std::uint32_t wParam, const char* /*pszText*/,
                                  TftpOutcome eOutcome) {
    const bool bFinal = wParam == TFTP_STATUS_FINAL;
    // Nothing may follow the final report, and only the final report tells an outcome.
    if (m_bFinal || bFinal != (eOutcome != TftpOutcome::Pending)) {
        __builtin_trap();
    }
    m_bFinal = bFinal;
    m_eFinalOutcome = eOutcome;
}
