/*
 * Cuts one description and its pattern off the front of the filter in each round and copies both
 * into strings of their own. pszFilter must not be null.
 */
#include "app/browse_filter.h"

#include <string_view>

std::vector<CBrowseFilterEntry> ParseBrowseFilter(const char* pszFilter) {
    std::vector<CBrowseFilterEntry> vecEntries;
    std::string_view strRest(pszFilter);
    while (true) {
        const std::size_t nDescriptionEnd = strRest.find('|');
        // Without a bar, nothing is left or a description lacks its pattern; a bar at position 0
        // is the empty description that ends the list.
        if (nDescriptionEnd == std::string_view::npos || nDescriptionEnd == 0) {
            return vecEntries;
        }
        const std::size_t nPatternEnd = strRest.find('|', nDescriptionEnd + 1);
        // In "Text|*.txt|" the bars stand at 4 and 10, giving 10 - 4 - 1 = 5 characters. Without a
        // closing bar, npos takes the rest.
        const std::size_t nPatternLength = nPatternEnd == std::string_view::npos
                                               ? std::string_view::npos
                                               : nPatternEnd - nDescriptionEnd - 1;
        vecEntries.push_back({std::string(strRest.substr(0, nDescriptionEnd)),
                              std::string(strRest.substr(nDescriptionEnd + 1, nPatternLength))});
        if (nPatternEnd == std::string_view::npos) {
            return vecEntries;
        }
        strRest.remove_prefix(nPatternEnd + 1);
    }
}
