/*
 * Runs one child program to its end and returns its result.
 */
#include "tests/support/process_runner.h"

#include "tests/support/child_process.h"

CProcessResult RunProcess(const std::vector<std::string>& args) {
    CChildProcess child;
    child.Start(args);
    return child.Wait();
}
