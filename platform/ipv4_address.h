#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one reading of an IPv4 address that every part of the program shares: four decimal numbers
// of 0 to 255 joined by dots, and nothing else. A number with a leading zero is refused rather
// than read as octal or as decimal, since the two readings name different gateways; so are the
// shorter and hexadecimal forms that older readers take. The address in host byte order, the
// first number in the top byte; nothing otherwise.
std::optional<std::uint32_t> ParseDottedIPv4(std::string_view strText);

// The address that an operator's text aims a transfer at: text that is no dotted address yields
// the limited broadcast address, which the socket layer refuses to send to, so that the request's
// send failure reports it.
std::uint32_t DottedIPv4OrBroadcast(std::string_view strText);

// The dotted text of an address in host byte order, the form that ParseDottedIPv4 reads.
std::string FormatDottedIPv4(std::uint32_t uAddress);

// true when pszText is such an address.
bool IsDottedIPv4(const char* pszText);

// true when strText is no name but a number: only digits, dots and the letters of hexadecimal
// numbers (x, a to f), with a digit at the start of every part between dots. The system's name
// lookup reads such a text as an address in one of the older forms, so a text like this that is
// no dotted address must be refused, never looked up.
bool LooksNumeric(std::string_view strText);
