#pragma once

// The separator between the folders and the file name of a local path.
inline constexpr char PATH_SEPARATOR = '/';
