#include "image/file_pair.h"

#include "platform/file_checks.h"
#include "platform/path_kind.h"
#include "platform/read_stream.h"

namespace {

// Far fewer system calls than stdio's default; one file never needs more than this in memory.
constexpr std::size_t FILE_BUFFER_SIZE = 65536;

}  // namespace

bool OpenFilePair(const char* pszSource, CReplacingFile* pReplacing, std::FILE** ppSource) {
    if (KindOfPath(pszSource) != PathKind::RegularFile ||
        ReplacementRefusal(pReplacing->FinalPath().c_str()) != nullptr) {
        return false;
    }
    std::FILE* pSource = OpenReadStream(pszSource);
    if (pSource == nullptr) {
        return false;
    }
    if (!pReplacing->Create()) {
        std::fclose(pSource);
        return false;
    }
    std::setvbuf(pSource, nullptr, _IOFBF, FILE_BUFFER_SIZE);
    *ppSource = pSource;
    return true;
}
