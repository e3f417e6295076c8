/*
 * Makes a folder with its parents and turns a failure into text.
 */
#include "platform/user_folders.h"

#include <filesystem>
#include <system_error>

#include "platform/file.h"
#include "platform/utf8_path.h"

std::string MakeFolder(const std::string& strPath) {
    std::error_code error;
    std::filesystem::create_directories(Utf8Path(strPath), error);
    // A folder that already stands is no error, so the code decides, not the returned bool.
    if (!error) {
        return {};
    }
    return "Cannot make the folder " + strPath + ": " +
           FileErrorText(error.default_error_condition().value());
}
