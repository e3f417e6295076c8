#pragma once

#include "platform/path_kind.h"

// The packaging opens only regular files: a folder is no file to read, and opening a named pipe
// would wait for its other end for good.

// Why a file of that kind is not opened: "Is a directory" or "Not a regular file"; empty for the
// other kinds.
const char* DescribeUnopenableKind(PathKind eKind);
