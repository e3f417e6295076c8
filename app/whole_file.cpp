/*
 * Reads a file into one string and replaces a file with one string, for callers that hold the
 * contents in memory.
 */
#include "app/whole_file.h"

#include <cerrno>
#include <utility>

#include "platform/replacing_file.h"

namespace {

constexpr std::size_t READ_CHUNK = 64 * 1024;

}  // namespace

bool ReadWholeFile(CFile& file, std::string& strBytes) {
    std::string strRead;
    for (;;) {
        const std::size_t uHad = strRead.size();
        // Grown by a full chunk, then cut to what was read. A short read is not the end; only a
        // read of 0 bytes is. On failure strBytes stays untouched.
        strRead.resize(uHad + READ_CHUNK);
        const long nRead = file.Read(strRead.data() + uHad, READ_CHUNK);
        if (nRead < 0) {
            return false;
        }
        strRead.resize(uHad + static_cast<std::size_t>(nRead));
        if (nRead == 0) {
            strBytes = std::move(strRead);
            return true;
        }
    }
}

std::string ReplaceFileWith(const std::string& strPath, std::string_view strBytes,
                            IFileApi& files) {
    CReplacingFile replacing(strPath, files);
    if (!replacing.Create() || !replacing.File().Write(strBytes.data(), strBytes.size())) {
        return replacing.File().ErrorText();
    }
    if (!replacing.Commit()) {
        // Commit's reason is taken from errno at once, before another call can change it.
        return FileErrorText(errno);
    }
    return {};
}
