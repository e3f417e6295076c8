#pragma once

#include <CLI/CLI.hpp>

// The checks of the command line's values, so that every command says the same of the same slip.

// A host, file or name: an empty one is always a slip (an unset shell variable, say).
CLI::Validator NonEmpty();

// A UDP port number, 1 to 65535, in decimal digits only.
CLI::Validator PortNumber();

// One of the words of the kinds of upgrade.
CLI::Validator KindWord();
