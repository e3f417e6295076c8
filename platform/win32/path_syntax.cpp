#include "platform/path_syntax.h"

char PathSeparator() {
    return '\\';
}

// The slash ends a folder's name as well as the backslash, and a name taken from a path given
// there must not keep the folders before it. So does a colon: after a drive ("Y:up.bin" is up.bin
// in the current folder of Y:) and anywhere else, since NTFS reads a name "C:cfg.ini" as a stream
// of a file "C", so a name taken from a remote name must keep no colon.
bool EndsFolderPart(char cChar) {
    return cChar == '\\' || cChar == '/' || cChar == ':';
}

// A folder that already ends its folder part takes the name as it is: a bare drive "Y:" is that
// drive's current folder, which "Y:\" would turn into its root, and "\" followed by "\name" would
// be a path on the network.
bool NeedsSeparatorAfter(std::string_view strFolder) {
    return strFolder.empty() || !EndsFolderPart(strFolder.back());
}
