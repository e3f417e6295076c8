#pragma once

#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/file_api.h"

// Files that the operator's window reads and writes whole: its settings and its exports.

// Reads the open file from where it stands to its end; false with file.Error() telling why.
bool ReadWholeFile(CFile& file, std::string& strBytes);

// Makes strBytes the file at strPath, written new beside it and renamed into place
// (CReplacingFile), so that the path holds either what stood there before or all of strBytes,
// whatever stops the program in between. Empty when it was written, else the system's reason.
std::string ReplaceFileWith(const std::string& strPath, std::string_view strBytes, IFileApi& files);
