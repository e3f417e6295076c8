#include "app/upgrade_command_line_info.h"

#include <cstring>

void CUpgradeCommandLineInfo::ParseParam(const char* pszParam, bool bFlag, bool bLast) {
    // The parameter after H is the address whatever it is, another flag's text included: so
    // "-H -x" gives the address "x", and a later H starts over.
    if (m_bNextIsGatewayIP) {
        m_strGatewayIP = pszParam;
        m_bNextIsGatewayIP = false;
    }
    if (bFlag && (std::strcmp(pszParam, "H") == 0 || std::strcmp(pszParam, "h") == 0)) {
        m_bGatewayIPGiven = true;
        m_bNextIsGatewayIP = true;
    }
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}
