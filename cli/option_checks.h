#pragma once

#include <CLI/CLI.hpp>

#include <string>

// The checks of the command line's values, so that every command says the same of the same slip.

// A host, file or name: an empty one is always a slip (an unset shell variable, say).
CLI::Validator NonEmpty();

// A UDP port number, 1 to 65535, in decimal digits only.
CLI::Validator PortNumber();

// One of the words of the kinds of upgrade.
CLI::Validator KindWord();

// A required operand (HOST, FILE, ...) that must not be empty.
void AddOperand(CLI::App& command, const char* pszName, std::string& strValue,
                const char* pszDescription);

// The required --type KIND of the commands that make an image.
void AddKindOption(CLI::App& command, std::string& strWord);
