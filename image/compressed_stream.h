#pragma once

#include <cstdio>

#include "image/cancel_check.h"
#include "platform/file.h"

// The body of a firmware image: the file cut into blocks of STREAM_BLOCK_SIZE bytes (the last may
// be shorter), each written as a signed big-endian 16-bit length and the block's bytes: positive,
// a compressed block of that many bytes; negative, the block's own bytes, stored unchanged.
inline constexpr int STREAM_BLOCK_SIZE = 8192;
inline constexpr int STREAM_LENGTH_FIELD_SIZE = 2;

// Writes the stream of the file sourcePath to destPath, as a new file beside destPath that
// replaces it only once complete. 0 on success; -1 when a file cannot be opened, a read fails, a
// write comes up short or fnCancelled stops it: destPath is then untouched, so a truncated stream
// never takes its name, and no new file is left.
int CompressFile(const char* sourcePath, const char* destPath, const CancelCheck& fnCancelled = {});

// Writes the stream of everything readable from source into dest, where the last write left off. 0
// on success; -1 on a read error, a short write or when fnCancelled stops it, any of which ends the
// stream at once.
int CompressStream(std::FILE* source, CFile& dest, const CancelCheck& fnCancelled = {});
