#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/tftp_server_process.h"

// atftpd, which grants windowsize besides blksize, tsize and timeout. It is unpacked into the
// project by scripts/fetch-atftpd.sh rather than installed, since its package would remove
// in.tftpd. Started as root, it serves as nobody, so its folder is open to everyone.
class CAtftpdServer final : public CTftpServerProcess {
public:
    // Whether atftpd can run here; false with the reason otherwise.
    static bool CanRunHere(std::string* pstrWhyNot);

    CAtftpdServer();

private:
    std::vector<std::string> CommandLine() const override;
    bool PrepareFolder() override;
};

#define START_ATFTPD_OR_SKIP(server) START_SERVER_OR_SKIP(CAtftpdServer, server)
