#include "cli/descriptor_limit.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/descriptor_limit.h"

namespace {

constexpr std::uint64_t DESCRIPTORS_PER_TRANSFER = 2;
// The standard streams, the pipes of the interruption watch and of the name lookups, and the
// sockets and files of eight lookups at once, with room to spare.
constexpr std::uint64_t OWN_DESCRIPTORS = 32;
constexpr std::uint64_t NO_LIMIT = UINT64_MAX;

}  // namespace

CTransfersAtOnce TransfersAtOnce(std::size_t uWanted) {
    std::optional<CDescriptorLimit> limit = DescriptorLimit();
    if (!limit) {
        return {uWanted, NO_LIMIT};
    }
    const std::uint64_t uNeeded = OWN_DESCRIPTORS + DESCRIPTORS_PER_TRANSFER * uWanted;
    if (limit->uCurrent < uNeeded) {
        const std::uint64_t uRaised = std::min(uNeeded, limit->uMost);
        if (SetDescriptorLimit(uRaised)) {
            limit->uCurrent = uRaised;
        }
    }
    const std::uint64_t uRoom =
        limit->uCurrent > OWN_DESCRIPTORS ? limit->uCurrent - OWN_DESCRIPTORS : 0;
    const std::size_t uAllowed = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(uRoom / DESCRIPTORS_PER_TRANSFER, 1, uWanted));
    return {uAllowed, limit->uCurrent};
}
