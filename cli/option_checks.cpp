/*
 * Builds the CLI11 validators and options that check values while the command line is parsed. A
 * validator accepts a value by returning an empty string and refuses it by returning the
 * complaint. Those that also rewrite the value are attached with transform, since check would drop
 * the rewritten text. Numbers pass through NumberInRange first, so the conversions after it meet
 * only plain decimal digits within the range. The structs given to AddTftpOptions and
 * AddToleranceOptions are held by reference and filled during parsing, so they must outlive the
 * command.
 */
#include "cli/option_checks.h"

#include <charconv>
#include <string>

#include "fleet/host_list.h"
#include "cli/kind_words.h"
#include "tftp/tftp_protocol.h"

CLI::Validator NonEmpty() {
    return CLI::Validator(
        [](const std::string& strValue) {
            return strValue.empty() ? std::string("must not be empty") : std::string();
        },
        "", "NONEMPTY");
}

// HostProblem's text is itself the complaint, so an empty one lets the value through.
CLI::Validator HostText() {
    return CLI::Validator([](const std::string& strValue) { return HostProblem(strValue); }, "",
                          "HOST");
}

CLI::Validator PortNumber() {
    return NumberInRange("a port number", 1, 65535);
}

// CLI11 reads "010" as octal and "08" not at all; the value is checked here and handed on without
// its leading zeros, so that every number of the command line is decimal.
CLI::Validator NumberInRange(const char* pszWhat, unsigned uMin, unsigned uMax) {
    const std::string strRange = std::to_string(uMin) + " to " + std::to_string(uMax);
    // The lambda copies the pointer pszWhat, not its text, so the text must live as long as the
    // validator; a string literal does.
    return CLI::Validator(
        [=](std::string& strValue) {
            unsigned uValue = 0;
            const char* pszEnd = strValue.data() + strValue.size();
            // Three things end in a refusal here: no number at all, a number too large for
            // unsigned, and a number with something behind it. "80x" is read as 80 but stops at
            // the x, short of pszEnd.
            const auto [pszStop, eError] = std::from_chars(strValue.data(), pszEnd, uValue);
            // Emptiness is tested first because front() must not be called on an empty string.
            const bool bDigits =
                !strValue.empty() && strValue.front() >= '0' && strValue.front() <= '9';
            if (!bDigits || eError != std::errc() || pszStop != pszEnd || uValue < uMin ||
                uValue > uMax) {
                return std::string("not ") + pszWhat + " (" + strRange + "): " + strValue;
            }
            // "010" was read as 10 and goes on as "10", which CLI11 can no longer take for octal
            // 8.
            strValue = std::to_string(uValue);
            return std::string();
        },
        std::to_string(uMin) + ".." + std::to_string(uMax), "N");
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

CLI::Option* AddOperand(CLI::App& command, const char* pszName, std::string& strValue,
                        const char* pszDescription) {
    // The option is returned so that a caller can chain further checks to it.
    return command.add_option(pszName, strValue, pszDescription)->required()->check(NonEmpty());
}

void AddKindOption(CLI::App& command, std::string& strWord) {
    // The word is checked but not converted: strWord keeps it as typed, and KindOfTypeOption will
    // find its kind when asked again.
    command.add_option("--type", strWord, "The kind of upgrade")->required()->check(KindWord());
}

namespace {

constexpr const char* BLOCK_SIZE_FITS_ROUTE = "auto";

// A block size, or the word that asks for the largest block the route to the server carries.
CLI::Validator BlockSizeWord() {
    const CLI::Validator number =
        NumberInRange("a block size", TFTP_MIN_BLOCK_SIZE, TFTP_MAX_BLOCK_SIZE);
    return CLI::Validator(
        [number](std::string& strValue) {
            // The word has to be caught before the number check, which would refuse it for not
            // starting with a digit.
            if (strValue == BLOCK_SIZE_FITS_ROUTE) {
                return std::string();
            }
            // strValue is not const here, so a good number also loses its leading zeros on the way
            // through; only a complaint gets the word added.
            const std::string strProblem = number(strValue);
            return strProblem.empty() ? strProblem : strProblem + " or " + BLOCK_SIZE_FITS_ROUTE;
        },
        "", "N|auto");
}

// Whole seconds, within what a gateway may take to write its flash.
constexpr unsigned MIN_FINAL_WAIT_S = TFTP_RETRANSMIT_MS / 1000;
// Even at this limit the value in milliseconds, 3,600,000, fits a 32-bit unsigned.
constexpr unsigned MAX_FINAL_WAIT_S = 3600;

}  // namespace

void AddTftpOptions(CLI::App& command, CTftpOptions& options) {
    command
        .add_option_function<std::string>(
            "--blksize",
            [&options](const std::string& strValue) {
                // The transform has run before this callback, so the value is either the word or a
                // checked number and std::stoul has digits to read. "1024" clears the flag and
                // stores 1024; "auto" sets the flag and stores 0. The cast to 16 bits relies on
                // TFTP_MAX_BLOCK_SIZE being at most 65535.
                options.bBlockSizeFitsRoute = strValue == BLOCK_SIZE_FITS_ROUTE;
                options.uBlockSize = options.bBlockSizeFitsRoute
                                         ? 0
                                         : static_cast<std::uint16_t>(std::stoul(strValue));
            },
            "Ask the server for blocks of N bytes, or with auto for the largest whose datagram "
            "fits the route to it (asked again at 1428 bytes, then without, when the first block "
            "gets no answer at all); a server that does not grant them gets 512-byte blocks")
        ->type_name("N|auto")
        ->transform(BlockSizeWord());
    // An option that is not given leaves its field as the caller set it, so the defaults are those
    // of the struct.
    command
        .add_option("--windowsize", options.uWindowSize,
                    "Ask the server to move N blocks for each acknowledgement; a server that "
                    "does not grant it moves one")
        ->type_name("N")
        ->transform(NumberInRange("a window size", TFTP_MIN_WINDOW_SIZE, TFTP_MAX_WINDOW_SIZE));
    command.add_flag("--tsize", options.bTransferSize,
                     "Tell the server the size of what is sent, or ask it the size of what is "
                     "fetched, which then shows as a percentage");
    command.footer(
        "The options are asked of the server, never imposed: a server that ignores them gets a "
        "plain transfer, and one that refuses them gets the same request again without them.");
}

void AddToleranceOptions(CLI::App& command, CTftpTolerance& tolerance, bool bSends) {
    command.add_flag("--accept-other-address", tolerance.bAcceptOtherAddress,
                     "Take an answer from another address than the server's (a server of "
                     "several addresses) for the server's, for the rest of that transfer");
    // A command that only fetches has no last block of its own to be acknowledged, so it does not
    // get --final-wait and uFinalWaitMs stays as it was.
    if (!bSends) {
        return;
    }
    // Typed in seconds but kept in milliseconds: 90 is stored as 90000.
    command
        .add_option_function<unsigned>(
            "--final-wait",
            [&tolerance](unsigned uSeconds) { tolerance.uFinalWaitMs = uSeconds * 1000; },
            "Wait up to SECONDS for the acknowledgement of an upload's last block, which many "
            "gateways send only once they have written their flash (default 60); without it the "
            "upload ends as unconfirmed")
        ->type_name("SECONDS")
        ->transform(NumberInRange("a final wait in seconds", MIN_FINAL_WAIT_S, MAX_FINAL_WAIT_S));
}
