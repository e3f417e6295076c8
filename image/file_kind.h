#pragma once

// What stands at a path, links followed. The packaging opens only regular files and replaces only
// regular files: a folder is no file to read, and opening a named pipe would wait for its other
// end for good.
enum class FileKind : unsigned char {
    Missing,  // nothing, or nothing that can be looked at
    Regular,
    Folder,
    Other,  // a pipe, a device or a socket
};

FileKind KindOfFileAt(const char* pszPath);

// Why a file of that kind is not opened: "Is a directory" or "Not a regular file"; empty for the
// other kinds.
const char* DescribeUnopenableKind(FileKind eKind);

// true when a new file may be put at pszPath: nothing is there, or a regular file.
bool MayReplaceFileAt(const char* pszPath);
