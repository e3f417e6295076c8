#pragma once

#include <string>
#include <vector>

struct CBrowseFilterEntry {
    std::string m_strDescription;
    std::string m_strPattern;
};

// The entries of a browse filter (CUpgradeKind::pszBrowseFilter: description, vertical bar,
// pattern, vertical bar, for each entry), in UTF-8; a description without its pattern is left
// out. An empty description ends the list, as in the filter of a classic open-file dialog, which
// ends with a second vertical bar ("...|*.*||").
std::vector<CBrowseFilterEntry> ParseBrowseFilter(const char* pszFilter);
