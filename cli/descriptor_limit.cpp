#include "cli/descriptor_limit.h"

#include <sys/resource.h>

#include <algorithm>

namespace {

constexpr rlim_t DESCRIPTORS_PER_TRANSFER = 2;
// The standard streams, the pipes of the interruption watch and of the name lookups, and the
// sockets and files of eight lookups at once, with room to spare.
constexpr rlim_t OWN_DESCRIPTORS = 32;

}  // namespace

CTransfersAtOnce TransfersAtOnce(std::size_t uWanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return {uWanted, RLIM_INFINITY};
    }
    const rlim_t uNeeded = OWN_DESCRIPTORS + DESCRIPTORS_PER_TRANSFER * uWanted;
    if (limit.rlim_cur < uNeeded) {
        rlimit raised = limit;
        raised.rlim_cur = std::min(uNeeded, limit.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    const rlim_t uRoom =
        limit.rlim_cur > OWN_DESCRIPTORS ? limit.rlim_cur - OWN_DESCRIPTORS : rlim_t{0};
    const std::size_t uAllowed =
        std::clamp<std::size_t>(uRoom / DESCRIPTORS_PER_TRANSFER, 1, uWanted);
    return {uAllowed, limit.rlim_cur};
}
