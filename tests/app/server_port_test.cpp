/*
 * Checks how the server port is taken from the environment: 69 when the variable is unset or
 * empty, its number when valid, and 69 with a warning for the bad values tried. Read returns the
 * port together with what was written to stderr, so that silence is checked as strictly as a
 * warning.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/server_port.h"

namespace {

class ServerPortFromEnvironmentTest : public testing::Test {
protected:
    // The environment belongs to the whole process, so a value left set would reach the tests that
    // run after this one.
    void TearDown() override { unsetenv(SERVER_PORT_VARIABLE); }

    // The port and what was written to stderr meanwhile.
    static std::pair<std::uint16_t, std::string> Read() {
        testing::internal::CaptureStderr();
        const std::uint16_t uPort = ServerPortFromEnvironment();
        return {uPort, testing::internal::GetCapturedStderr()};
    }
};

TEST_F(ServerPortFromEnvironmentTest, UnsetOrEmptyMeansPort69Silently) {
    unsetenv(SERVER_PORT_VARIABLE);
    EXPECT_EQ(Read(), std::make_pair(std::uint16_t{69}, std::string()));
    setenv(SERVER_PORT_VARIABLE, "", 1);
    EXPECT_EQ(Read(), std::make_pair(std::uint16_t{69}, std::string()));
}

TEST_F(ServerPortFromEnvironmentTest, PortNumberIsTaken) {
    setenv(SERVER_PORT_VARIABLE, "6969", 1);
    EXPECT_EQ(Read(), std::make_pair(std::uint16_t{6969}, std::string()));
}

TEST_F(ServerPortFromEnvironmentTest, InvalidValueFallsBackTo69WithAWarning) {
    // Text, a number below the range, one above 65535, and a valid number spoilt by a trailing
    // space.
    for (const char* pszValue : {"seventy", "0", "70000", "69 "}) {
        setenv(SERVER_PORT_VARIABLE, pszValue, 1);
        const auto [uPort, strWarning] = Read();
        EXPECT_EQ(uPort, 69) << pszValue;
        EXPECT_EQ(strWarning, std::string("warning: VOIPUPGRADE_TFTP_PORT=\"") + pszValue +
                                  "\" is not a port number from 1 to 65535; using port 69\n");
    }
}

}  // namespace
