#pragma once

#include <cstdio>

#include "cli/fleet_output.h"

// A fleet's output for a person: each report a line of its own behind its gateway
// ("192.168.0.10: File upload complete. Bytes sent: 4191104"), then the summary table after a
// blank line. The engine's progress dots are left out: between many transfers they would run
// into one another's lines, and the progress line shows how far the fleet is. On a terminal
// (bEscape) control bytes are shown escaped.
class CFleetTextOutput final : public IFleetOutput {
public:
    CFleetTextOutput(std::FILE* pStream, bool bEscape);

    void Report(const std::string& strHost, const CTftpReport& report, bool bFinal) override;
    void Summary(const std::vector<CGatewayResult>& vecResults) override;
    bool Failed() const override;

private:
    std::FILE* m_pStream;
    bool m_bEscape;
};
