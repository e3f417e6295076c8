#pragma once

#include <string>

#include "platform/file.h"

inline constexpr int MAX_NUMBERED_NAMES = 99;

// Opens file on a file that did not exist, so that nothing of anyone's is ever replaced or written
// through: strPath itself when nothing stands there, else the first free name of strPath.1 to
// strPath.99; a name is taken by anything that stands there, a link included. true when one was
// created, *pstrCreated naming it; otherwise file.Error() tells why.
bool CreateNewFile(CFile& file, const std::string& strPath, std::string* pstrCreated);
