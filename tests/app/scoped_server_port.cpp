#include "tests/app/scoped_server_port.h"

#include <cstdlib>
#include <string>

#include "app/server_port.h"

// Windows has no setenv: its runtime takes a variable set to nothing as one removed.
#ifdef _WIN32
CScopedServerPort::CScopedServerPort(std::uint16_t uPort) {
    _putenv_s(SERVER_PORT_VARIABLE, std::to_string(uPort).c_str());
}

CScopedServerPort::~CScopedServerPort() {
    _putenv_s(SERVER_PORT_VARIABLE, "");
}
#else
CScopedServerPort::CScopedServerPort(std::uint16_t uPort) {
    setenv(SERVER_PORT_VARIABLE, std::to_string(uPort).c_str(), 1);
}

CScopedServerPort::~CScopedServerPort() {
    unsetenv(SERVER_PORT_VARIABLE);
}
#endif
