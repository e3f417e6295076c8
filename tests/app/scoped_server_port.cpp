#include "tests/app/scoped_server_port.h"

#include <cstdlib>
#include <string>

#include "app/server_port.h"

CScopedServerPort::CScopedServerPort(std::uint16_t uPort) {
    setenv(SERVER_PORT_VARIABLE, std::to_string(uPort).c_str(), 1);
}

CScopedServerPort::~CScopedServerPort() {
    unsetenv(SERVER_PORT_VARIABLE);
}
