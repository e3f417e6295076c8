#pragma once

#include <string>
#include <vector>

struct CBrowseFilterEntry {
    std::string m_strDescription;
    std::string m_strPattern;
};

// The entries of a browse filter (CUpgradeKind::pszBrowseFilter: description, vertical bar,
// pattern, vertical bar, for each entry); a description without its pattern is left out.
std::vector<CBrowseFilterEntry> ParseBrowseFilter(const char* pszFilter);
