#pragma once

#include <filesystem>

#include "platform/held_file.h"

// The file at path, held open as a preparation hands over the image it made: for tests that
// write the image themselves. Not held when it cannot be opened.
CHeldFile HeldFileAt(const std::filesystem::path& path);
