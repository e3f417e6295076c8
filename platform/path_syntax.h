#pragma once

#include <string_view>

// What differs between the systems in how a local path is spelt: the separator and, on Windows,
// the drives. image/path_name.h builds the programs' handling of paths on it.

// The separator that the programs put between a folder and a file name of a local path: the
// system's own, so that a path they make reads as the operator's paths do.
char PathSeparator();

// Whether cChar ends the folder part of a path.
bool EndsFolderPart(char cChar);

// Whether a file name joined to the folder strFolder needs the separator between them.
bool NeedsSeparatorAfter(std::string_view strFolder);
