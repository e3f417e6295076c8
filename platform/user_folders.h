#pragma once

#include <cstdint>
#include <string>

// The program's own folders in the user's profile: what the user chose (settings) and what the
// program keeps for itself between runs (its history).
enum class UserFolderKind : std::uint8_t {
    Settings,
    State,
};

// Where the program's folder of a kind is, or why it cannot be told, as text for a log line.
struct CUserFolder {
    std::string strPath;  // without a separator at its end; empty when strError tells why
    std::string strError;

    bool IsKnown() const { return !strPath.empty(); }
};

// Looks the folder up and nothing more: it is made by the first file written there (MakeFolder),
// so that a program that only starts leaves nothing behind.
CUserFolder FindUserFolder(UserFolderKind eKind);

// Makes strPath with every folder above it that is missing. Empty when the folder stands
// afterwards, else why not, as text for a log line.
std::string MakeFolder(const std::string& strPath);
