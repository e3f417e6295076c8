#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/tftp_server_process.h"

// in.tftpd of tftpd-hpa, which grants blksize, tsize and timeout but not windowsize. Run as
// another user than root, it drops requests without an answer.
class CTftpdServer final : public CTftpServerProcess {
public:
    // Whether in.tftpd can run here; false with the reason otherwise.
    static bool CanRunHere(std::string* pstrWhyNot);

    CTftpdServer();

private:
    std::vector<std::string> CommandLine() const override;
};

#define START_TFTPD_OR_SKIP(server) START_SERVER_OR_SKIP(CTftpdServer, server)
