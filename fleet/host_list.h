#pragma once

#include <string>
#include <string_view>
#include <vector>

// The gateways of a fleet as the operator names them: on the command line and in a hosts file.

// Why strHost names no gateway, or empty when it names one. A gateway is a dotted address or a
// name; a blank inside (two hosts on one line), a control byte, and a number that is no dotted
// address are slips that would otherwise send to another gateway, or to none, without a word.
std::string HostProblem(std::string_view strHost);

// The hosts of a hosts file's text: one a line, with the blanks around it dropped; '#' begins a
// comment that runs to the end of its line; blank lines are skipped. Line ends may be "\n" or
// "\r\n", and a UTF-8 byte-order mark at the start is no part of the first line. False with
// "line N: " and the problem in *pstrError at the first line that names no gateway.
bool ParseHostLines(std::string_view strText, std::vector<std::string>* pvecHosts,
                    std::string* pstrError);

// The hosts of the file at strPath, in UTF-8 or in UTF-16 with its byte-order mark, as Windows'
// own tools write it; false with the reason in *pstrError when it cannot be read, is malformed
// UTF-16, or a line of it names no gateway.
bool ReadHostsFile(const std::string& strPath, std::vector<std::string>* pvecHosts,
                   std::string* pstrError);

// Each host once, where it was first named.
std::vector<std::string> WithoutRepeats(const std::vector<std::string>& vecHosts);
