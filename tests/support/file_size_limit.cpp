/*
 * Changes the process-wide SIGXFSZ action and file size limit, and puts both back in reverse
 * order.
 */
#include "tests/support/file_size_limit.h"

CFileSizeLimit::CFileSizeLimit(rlim_t uBytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &m_actionBefore);
    getrlimit(RLIMIT_FSIZE, &m_limitBefore);
    rlimit limit = m_limitBefore;
    // Only the soft limit changes; a lowered hard limit could not be raised again without
    // privilege.
    limit.rlim_cur = uBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

CFileSizeLimit::~CFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_limitBefore);
    sigaction(SIGXFSZ, &m_actionBefore, nullptr);
}
