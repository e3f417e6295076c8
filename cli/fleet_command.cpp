#include "cli/fleet_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "cli/commands.h"
#include "cli/descriptor_limit.h"
#include "cli/fleet_json_output.h"
#include "cli/fleet_runner.h"
#include "cli/fleet_text_output.h"
#include "cli/host_list.h"
#include "cli/interrupt_watch.h"
#include "cli/option_checks.h"
#include "image/upgrade_kinds.h"
#include "platform/file_checks.h"
#include "tftp/refusal_texts.h"
#include "tftp/upgrade_preparation.h"

namespace {

// More sessions at once than this would need more sockets than a process may open by default.
constexpr unsigned MOST_PARALLEL = 1000;
constexpr unsigned MOST_RETRIES = 100;

std::unique_ptr<IFleetOutput> MakeOutput(bool bJson) {
    if (bJson) {
        return std::make_unique<CFleetJsonOutput>(stdout);
    }
    return std::make_unique<CFleetTextOutput>(stdout, isatty(STDOUT_FILENO) != 0);
}

// Standard error, so that the JSON Lines of standard output stay the fleet's reports alone.
std::size_t ParallelWithinDescriptorLimit(std::size_t uParallel) {
    const CTransfersAtOnce atOnce = TransfersAtOnce(uParallel);
    if (atOnce.uAllowed < uParallel) {
        std::fprintf(
            stderr,
            "voipupgrade-cli: upgrading at most %zu gateways at once, not %zu: the process "
            "may open no more than %llu files\n",
            atOnce.uAllowed, uParallel, atOnce.uLimit);
    }
    return atOnce.uAllowed;
}

// Nothing was sent to any gateway: each one failed for the reason the whole fleet did.
std::vector<CGatewayResult> AllFailed(const std::vector<std::string>& vecHosts,
                                      const std::string& strReport) {
    std::vector<CGatewayResult> vecResults;
    for (const std::string& strHost : vecHosts) {
        CGatewayResult& result = vecResults.emplace_back();
        result.strHost = strHost;
        result.strLastFailure = ReportBody(strReport);
    }
    return vecResults;
}

std::vector<CGatewayResult> Upgrade(const std::vector<std::string>& vecHosts,
                                    const CFleetOptions& options, std::uint16_t uServerPort,
                                    const CTftpOptions& tftpOptions, UpgradeFileType eType,
                                    const std::string& strFile, IFleetOutput& output) {
    if (!CanReadFile(strFile.c_str())) {
        output.Report("", FILE_NOT_FOUND_TEXT, true);
        return AllFailed(vecHosts, FILE_NOT_FOUND_TEXT);
    }
    // Heard from before the image is made, which for a large firmware takes a while; the runner
    // hears of an interruption that came meanwhile when its loop first turns.
    CPollEventLoop loop;
    CFleetRunner* pRunner = nullptr;
    const CInterruptWatch interrupt(loop, [&pRunner] {
        if (pRunner != nullptr) {
            pRunner->Interrupt();
        }
    });
    output.Report("", PREPARING_UPGRADE_TEXT, false);
    const CPreparedUpgrade prepared =
        PrepareUpgrade(strFile.c_str(), eType, PosixFileApi(),
                       TftpMaxFileSize(tftpOptions.LargestBlockSize()), CInterruptWatch::Heard);
    if (!prepared.IsReady()) {
        output.Report("", prepared.strFailure, true);
        return AllFailed(vecHosts,
                         prepared.bInterrupted ? INTERRUPTED_REASON : prepared.strFailure);
    }
    CProgressLine progress(stderr);
    CFleetRunner runner(
        loop, output,
        {prepared.strImagePath, prepared.pszRemoteName, uServerPort,
         ParallelWithinDescriptorLimit(options.uParallel), options.nRetries, tftpOptions},
        &progress);
    pRunner = &runner;
    return runner.Run(vecHosts);
}

// CLI11 writes a list operand as its name and "...": the one list of hosts and file would read
// "HOST... FILE...", as if several files were taken.
class CFleetUsage final : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* pApp, std::string strName) const override {
        std::string strUsage = CLI::Formatter::make_usage(pApp, std::move(strName));
        const std::size_t uAt = strUsage.find(OPERANDS_AS_LISTED);
        if (uAt != std::string::npos) {
            strUsage.replace(uAt, std::strlen(OPERANDS_AS_LISTED), "[HOST...] FILE");
        }
        return strUsage;
    }

private:
    static constexpr const char* OPERANDS_AS_LISTED = "HOST... FILE...";
};

}  // namespace

void AddFleetOptions(CLI::App& command, CFleetOptions& options) {
    command.formatter(std::make_shared<CFleetUsage>());
    command
        .add_option("HOST... FILE", options.vecOperands,
                    "The gateways (IPv4 addresses or names; several upgrade a fleet), then the "
                    "operator's file")
        ->required()
        ->check(NonEmpty());
    command
        .add_option("--hosts", options.strHostsFile,
                    "More gateways from FILE, one a line; '#' begins a comment")
        ->type_name("FILE")
        ->check(NonEmpty());
    command
        .add_option("--parallel", options.uParallel,
                    "Upgrade up to N gateways at once (default 16)")
        ->type_name("N")
        ->transform(NumberInRange("a number of gateways at once", 1, MOST_PARALLEL));
    command
        .add_option("--retries", options.nRetries,
                    "Try a gateway that failed up to N times more, after the others (default 0)")
        ->type_name("N")
        ->transform(NumberInRange("a number of retries", 0, MOST_RETRIES));
    command.add_flag("--json", options.bJson,
                     "Write JSON Lines to standard output: one object a report, one a gateway");
}

std::vector<std::string> FleetHosts(const CFleetOptions& options) {
    std::vector<std::string> vecHosts(options.vecOperands.begin(), options.vecOperands.end() - 1);
    for (const std::string& strHost : vecHosts) {
        const std::string strProblem = HostProblem(strHost);
        if (!strProblem.empty()) {
            throw CLI::ValidationError("HOST", strProblem);
        }
    }
    if (!options.strHostsFile.empty()) {
        std::vector<std::string> vecFromFile;
        std::string strError;
        if (!ReadHostsFile(options.strHostsFile, &vecFromFile, &strError)) {
            throw CLI::ValidationError("--hosts", strError);
        }
        vecHosts.insert(vecHosts.end(), vecFromFile.begin(), vecFromFile.end());
    }
    if (vecHosts.empty()) {
        throw CLI::ValidationError("HOST", "no gateway: name one, or give --hosts FILE");
    }
    return WithoutRepeats(vecHosts);
}

const std::string& FleetFile(const CFleetOptions& options) {
    return options.vecOperands.back();
}

int UpgradeFleet(const std::vector<std::string>& vecHosts, const CFleetOptions& options,
                 std::uint16_t uServerPort, const CTftpOptions& tftpOptions, UpgradeFileType eType,
                 const std::string& strFile) {
    const std::unique_ptr<IFleetOutput> pOutput = MakeOutput(options.bJson);
    const std::vector<CGatewayResult> vecResults =
        Upgrade(vecHosts, options, uServerPort, tftpOptions, eType, strFile, *pOutput);
    pOutput->Summary(vecResults);
    if (pOutput->Failed()) {
        std::fputs(OUTPUT_FAILED_TEXT, stderr);
        CFleetTextOutput(stderr, isatty(STDERR_FILENO) != 0).Summary(vecResults);
        return EXIT_FAILED;
    }
    for (const CGatewayResult& result : vecResults) {
        if (!result.bComplete) {
            return EXIT_FAILED;
        }
    }
    return EXIT_DONE;
}
