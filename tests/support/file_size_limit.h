#pragma once

#include <sys/resource.h>

#include <csignal>

// While it lives, no file of this process may grow past uBytes: a write beyond fails with EFBIG
// instead of raising SIGXFSZ. A write error that no full disk is needed for.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t uBytes);
    ~CFileSizeLimit();
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_limitBefore{};
    struct sigaction m_actionBefore {};
};
