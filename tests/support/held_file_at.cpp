/*
 * Opens the path for reading and gives the handle to a CHeldFile.
 */
#include "tests/support/held_file_at.h"

#include <string>

#include "platform/file_api.h"

CHeldFile HeldFileAt(const std::filesystem::path& path) {
    const std::string strPath = path.string();
    return CHeldFile(SystemFileApi().Open(strPath.c_str(), FileOpenMode::Read), strPath);
}
