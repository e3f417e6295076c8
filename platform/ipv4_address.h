#pragma once

// true when pszText is an IPv4 address in dotted decimal: four numbers of 0 to 255 and nothing
// else.
bool IsDottedIPv4(const char* pszText);
