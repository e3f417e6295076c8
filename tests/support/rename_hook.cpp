// Preloaded into a program under test (LD_PRELOAD): right after the program has renamed a file to
// the path in VOIP_RENAME_HOOK_TARGET, the file at VOIP_RENAME_HOOK_REPLACEMENT takes that path in
// its turn, as another program's file would at that very moment. The replacement is used up by
// its rename, so it comes once.
//
// <cstdio> stays out: glibc declares rename(3) there as throwing nothing (noexcept), which this
// definition of the same function would contradict.

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

using RenameProc = int (*)(const char*, const char*);

RenameProc SystemRename() {
    static const auto s_pfnRename = reinterpret_cast<RenameProc>(dlsym(RTLD_NEXT, "rename"));
    return s_pfnRename;
}

}  // namespace

extern "C" int rename(const char* pszFrom, const char* pszTo) {
    const int nResult = SystemRename()(pszFrom, pszTo);
    const char* pszTarget = std::getenv("VOIP_RENAME_HOOK_TARGET");
    const char* pszReplacement = std::getenv("VOIP_RENAME_HOOK_REPLACEMENT");
    if (nResult == 0 && pszTarget != nullptr && pszReplacement != nullptr &&
        std::strcmp(pszTo, pszTarget) == 0) {
        SystemRename()(pszReplacement, pszTarget);
    }
    return nResult;
}
