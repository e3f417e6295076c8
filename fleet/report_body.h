#pragma once

#include <string>

// A report's text without the line ends around it: what stays when it is not a line of its own
// among the reports of one transfer.
std::string ReportBody(const std::string& strText);
