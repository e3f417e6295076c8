#pragma once

#include <cstdio>
#include <string>

// Creates a file that did not exist, so that nothing of anyone's is ever replaced: strPath itself
// when nothing stands there, else the first free name of strPath.1 to strPath.99. It is open for
// writing, untranslated, and *pstrCreated names it. nullptr when none could be created.
std::FILE* CreateNewFile(const std::string& strPath, std::string* pstrCreated);
