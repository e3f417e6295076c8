#pragma once

#include <string>
#include <vector>

// What a finished program left behind.
struct CProcessResult {
    int nExitStatus = -1;  // -1 when it did not exit normally
    std::string strStdout;
    std::string strStderr;
    bool bHung = false;  // it did not end by itself and was killed
};

// Runs a program to its end with no standard input, capturing both of its output streams.
CProcessResult RunProcess(const std::vector<std::string>& args);
