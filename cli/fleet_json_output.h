#pragma once

#include <cstdio>

#include "cli/fleet_output.h"

// A fleet's output for a program: JSON Lines, one object a line and nothing else. A report is
// {"host": ..., "final": ..., "text": ...} with the engine's text as it is worded (the host is
// null for a report of the whole fleet); at the end each gateway is {"host", "result" ("complete"
// or "failed"), "bytes", "seconds", "attempts"} and, when it failed, "reason". The progress dots
// are left out, as in the text output. Bytes that are not UTF-8 (a server's error text may hold
// any) become U+FFFD.
class CFleetJsonOutput final : public IFleetOutput {
public:
    explicit CFleetJsonOutput(std::FILE* pStream);

    void Report(const std::string& strHost, const std::string& strText, bool bFinal) override;
    void Summary(const std::vector<CGatewayResult>& vecResults) override;
    bool Failed() const override;

private:
    std::FILE* m_pStream;
};
