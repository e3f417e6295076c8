#include "tests/support/temp_dir.h"

#include <algorithm>
#include <random>
#include <system_error>

namespace {

// Enough tries that only a folder that cannot be written stops them.
constexpr int MAX_TRIES = 100;

}  // namespace

// A random name made new by create_directory, which fails where anything stands already; open to
// its owner only, like mkdtemp's.
CTempDir::CTempDir() {
    std::random_device random;
    for (int nTry = 0; nTry < MAX_TRIES; ++nTry) {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("voipupgrade-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(path)) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            m_path = path;
            return;
        }
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists), "no fresh folder");
}

CTempDir::~CTempDir() {
    std::error_code error;
    // A folder made read-only by a test must not stop the clean-up.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(m_path, error);
}

std::vector<std::string> CTempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
