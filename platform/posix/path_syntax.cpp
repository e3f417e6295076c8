#include "platform/path_syntax.h"

char PathSeparator() {
    return '/';
}

// A backslash or a colon is a character like any other.
bool EndsFolderPart(char cChar) {
    return cChar == '/';
}

// Also after a slash: a doubled slash names the same file.
bool NeedsSeparatorAfter(std::string_view /*strFolder*/) {
    return true;
}
