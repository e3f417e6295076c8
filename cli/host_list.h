#pragma once

#include <string>
#include <string_view>
#include <vector>

// The gateways of a fleet as the operator names them: on the command line and in a hosts file.

// The hosts of a hosts file's text: one a line, with the blanks around it dropped; '#' begins a
// comment that runs to the end of its line; blank lines are skipped. Line ends may be "\n" or
// "\r\n".
std::vector<std::string> ParseHostLines(std::string_view strText);

// The hosts of the file at strPath; false with the reason in *pstrError when it cannot be read.
bool ReadHostsFile(const std::string& strPath, std::vector<std::string>* pvecHosts,
                   std::string* pstrError);

// Each host once, where it was first named.
std::vector<std::string> WithoutRepeats(const std::vector<std::string>& vecHosts);
