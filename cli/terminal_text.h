#pragma once

#include <string>
#include <string_view>

// A report made fit for a terminal: the line ends that frame it (a "\r\n" at its start, which
// ends a row of progress dots, and one at its end) stay, and every other control byte is shown
// as \xNN. A server's error text could otherwise move the cursor, clear the screen or forge
// lines of its own.
std::string EscapeForTerminal(std::string_view strText);
