#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/process_start.h"

int main(int argc, char** argv) {
    // A reader that goes away must not end the program in the middle of a transfer: the failed
    // write is noticed and the transfers end as on an interruption. The arguments, paths among
    // them, are UTF-8 from here on, whatever the system gave.
    std::vector<std::string> vecArgs = PrepareProcess(argc, argv);
    std::vector<char*> vecArgv;
    for (std::string& strArg : vecArgs) {
        vecArgv.push_back(strArg.data());
    }
    vecArgv.push_back(nullptr);
    return RunCommandLine(static_cast<int>(vecArgs.size()), vecArgv.data());
}
