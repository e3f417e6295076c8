/*
 * Points a C-style argv into stored strings, which must stay unchanged after construction.
 */
#include "app/win32/utf8_command_line.h"

#include "platform/process_start.h"

CUtf8CommandLine::CUtf8CommandLine(int argc, char** argv) : m_vecArgs(PrepareProcess(argc, argv)) {
    for (const std::string& strArg : m_vecArgs) {
        m_vecArgv.push_back(strArg.c_str());
    }
}
