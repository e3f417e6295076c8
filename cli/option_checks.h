#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "tftp/tftp_options.h"
#include "tftp/tftp_tolerance.h"

// The checks of the command line's values, so that every command says the same of the same slip.

// A host, file or name: an empty one is always a slip (an unset shell variable, say).
CLI::Validator NonEmpty();

// A gateway's or server's address or name, as a hosts file's line would hold it.
CLI::Validator HostText();

// A UDP port number, 1 to 65535, in decimal digits only; a transform, like NumberInRange.
CLI::Validator PortNumber();

// A whole number from uMin to uMax, in decimal digits only; pszWhat names it in the complaint. A
// transform (Option::transform) that hands the number on as plain decimal, so that CLI11's own
// reading never takes a leading zero for octal.
CLI::Validator NumberInRange(const char* pszWhat, unsigned uMin, unsigned uMax);

// One of the words of the kinds of upgrade.
CLI::Validator KindWord();

// A required operand (HOST, FILE, ...) that must not be empty.
CLI::Option* AddOperand(CLI::App& command, const char* pszName, std::string& strValue,
                        const char* pszDescription);

// The required --type KIND of the commands that make an image.
void AddKindOption(CLI::App& command, std::string& strWord);

// --blksize N|auto, --windowsize N and --tsize of the commands that transfer a file.
void AddTftpOptions(CLI::App& command, CTftpOptions& options);

// --accept-other-address of the commands that transfer a file, and --final-wait SECONDS of those
// that send one.
void AddToleranceOptions(CLI::App& command, CTftpTolerance& tolerance, bool bSends);
