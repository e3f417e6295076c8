#pragma once

#include <string>

// As many distinct addresses as asked, one a line, as an operator pastes them; shared by the fleet
// window's benchmarks on both systems so that they paste the same text.
inline std::string HostLines(int nRows) {
    std::string strLines;
    for (int i = 0; i < nRows; ++i) {
        strLines += "10." + std::to_string(i / 62500) + "." + std::to_string(i / 250 % 250) + "." +
                    std::to_string(i % 250 + 1) + "\n";
    }
    return strLines;
}
