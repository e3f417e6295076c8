#include "image/file_pair.h"

#include "image/file_kind.h"
#include "platform/read_stream.h"

namespace {

// Far fewer system calls than stdio's default; one file never needs more than this in memory.
constexpr std::size_t FILE_BUFFER_SIZE = 65536;

}  // namespace

bool OpenFilePair(const char* pszSource, CReplacingFile* pReplacing, std::FILE** ppSource,
                  std::FILE** ppDest) {
    if (KindOfPath(pszSource) != PathKind::RegularFile ||
        !MayReplaceFileAt(pReplacing->FinalPath().c_str())) {
        return false;
    }
    std::FILE* pSource = OpenReadStream(pszSource);
    if (pSource == nullptr) {
        return false;
    }
    std::FILE* pDest = pReplacing->Create();
    if (pDest == nullptr) {
        std::fclose(pSource);
        return false;
    }
    std::setvbuf(pSource, nullptr, _IOFBF, FILE_BUFFER_SIZE);
    std::setvbuf(pDest, nullptr, _IOFBF, FILE_BUFFER_SIZE);
    *ppSource = pSource;
    *ppDest = pDest;
    return true;
}
