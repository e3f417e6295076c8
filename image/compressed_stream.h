#pragma once

#include <cstdio>

// The body of a firmware image: the file cut into blocks of STREAM_BLOCK_SIZE bytes (the last may
// be shorter), each written as a signed big-endian 16-bit length and the block's bytes: positive,
// a compressed block of that many bytes; negative, the block's own bytes, stored unchanged.
inline constexpr int STREAM_BLOCK_SIZE = 8192;
inline constexpr int STREAM_LENGTH_FIELD_SIZE = 2;

// Writes the stream of the file sourcePath into destPath (created, or emptied). 0 on success; -1
// when a file cannot be opened, a read fails or a write comes up short. After a failure past the
// opening of destPath, destPath is removed, so a truncated stream never remains.
int CompressFile(const char* sourcePath, const char* destPath);

// Writes the stream of everything readable from source into dest. 0 on success; -1 on a read
// error or a short write, which end the stream at once.
int CompressStream(std::FILE* source, std::FILE* dest);
