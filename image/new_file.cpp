/*
 * Runs the free-name search with C streams; the stream of the last attempt, null on failure, is
 * the result.
 */
#include "image/new_file.h"

#include "platform/new_stream.h"

std::FILE* CreateNewFile(const std::string& strPath, std::string* pstrCreated) {
    std::FILE* pFile = nullptr;
    CreateUnderFreeName(strPath, pstrCreated, [&pFile](const std::string& strName) {
        pFile = CreateNewStream(strName.c_str());
        return pFile != nullptr;
    });
    return pFile;
}
