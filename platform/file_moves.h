#pragma once

#include <string>

// Renames and removals of files at UTF-8 paths, the same on every system.

// Gives the file at pszFrom the name pszTo, in place of whatever stood there: the C library's
// rename refuses on Windows when pszTo exists. false with errno set when it failed.
bool MoveFileOver(const char* pszFrom, const char* pszTo);
// Removes what a failed or finished piece of work leaves behind; a file that cannot be removed
// stays, as nothing more can be done about it.
void RemoveFile(const char* pszPath);
// Gives the file at strPath the first name of strStem, strStem.1 to strStem.99 at which nothing
// stands, so that a file set aside never takes the place of one set aside before. The name it
// took; empty with errno set when every name was taken or the rename failed.
std::string MoveAside(const std::string& strPath, const std::string& strStem);
