#pragma once

#include <string>

#include "app/command_line_info.h"

// Takes the gateway's address from the command line: the flag H or h followed by the address as
// the next parameter. Everything else is ignored; the address is not checked.
class CUpgradeCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const char* pszParam, bool bFlag, bool bLast) override;

    bool m_bGatewayIPGiven = false;  // an H flag was seen; never reset once set
    std::string m_strGatewayIP;      // the text after the last H flag, unchanged
    bool m_bNextIsGatewayIP = false;
};
