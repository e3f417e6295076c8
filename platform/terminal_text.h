#pragma once

#include <string>
#include <string_view>

// A report made fit for a terminal: the line ends that frame it (a "\r\n" at its start, which
// ends a row of progress dots, and one at its end) stay; the rest is read as UTF-8, and every
// control character (C0, DEL and C1, whether a raw byte or encoded) and every byte that is no
// part of well-formed UTF-8 is shown as \xNN, a byte at a time. A server's error text could
// otherwise move the cursor, clear the screen or forge lines of its own. Other text, such as "é"
// or "€", is shown as it is.
std::string EscapeForTerminal(std::string_view strText);
