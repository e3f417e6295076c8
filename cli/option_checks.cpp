#include "cli/option_checks.h"

#include <string>

#include "cli/kind_words.h"
#include "platform/port_number.h"

CLI::Validator NonEmpty() {
    return CLI::Validator(
        [](const std::string& strValue) {
            return strValue.empty() ? std::string("must not be empty") : std::string();
        },
        "", "NONEMPTY");
}

CLI::Validator PortNumber() {
    return CLI::Validator(
        [](const std::string& strValue) {
            return ParsePortNumber(strValue) ? std::string()
                                             : "not a port number (1 to 65535): " + strValue;
        },
        "1..65535", "PORT");
}

CLI::Validator KindWord() {
    return CLI::Validator(
        [](const std::string& strValue) {
            return KindOfTypeOption(strValue.c_str()) != nullptr
                       ? std::string()
                       : "not a kind of upgrade (" + KindWords() + "): " + strValue;
        },
        KindWords(), "KIND");
}

void AddOperand(CLI::App& command, const char* pszName, std::string& strValue,
                const char* pszDescription) {
    command.add_option(pszName, strValue, pszDescription)->required()->check(NonEmpty());
}

void AddKindOption(CLI::App& command, std::string& strWord) {
    command.add_option("--type", strWord, "The kind of upgrade")->required()->check(KindWord());
}
