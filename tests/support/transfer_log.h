#pragma once

#include <string>

// A transfer's reports with what changes from run to run made fixed: the server's port in
// "socket N." and the number of progress dots behind "Transferring data.", so that the rest can be
// compared exactly.
std::string MaskTransferLog(const std::string& strLog);
