/*
 * Defines the options of the upgrade command that concern a fleet, and runs the upgrade of several
 * gateways. FleetHosts and FleetFile take the one operand list apart; UpgradeFleet picks an output
 * and has Upgrade prepare a single image for all gateways, then send it with a CFleetRunner on the
 * same event loop. The results come back as one list, from which the summary and the exit status
 * are made.
 */
#include "cli/fleet_command.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "cli/commands.h"
#include "cli/descriptor_limit.h"
#include "cli/fleet_json_output.h"
#include "cli/fleet_reporter.h"
#include "cli/fleet_text_output.h"
#include "fleet/host_list.h"
#include "cli/option_checks.h"
#include "cli/progress_line.h"
#include "fleet/fleet_image.h"
#include "fleet/fleet_runner.h"
#include "platform/interrupt_watch.h"
#include "platform/poll_event_loop.h"
#include "platform/terminal.h"

namespace {

std::unique_ptr<IFleetOutput> MakeOutput(bool bJson) {
    if (bJson) {
        return std::make_unique<CFleetJsonOutput>(stdout);
    }
    return std::make_unique<CFleetTextOutput>(stdout, IsTerminal(stdout));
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

// The fleet's end when its loop stops before every gateway has a result.
CTftpReport WhyTheLoopStopped(const CPollEventLoop& loop) {
    // A failed poll carries its error number, and its text goes into the report; without one, all
    // that can be said is that the loop stopped.
    if (loop.PollError() != 0) {
        return CTftpReport(TftpReportCode::WaitFailed, {}, std::strerror(loop.PollError()));
    }
    return CTftpReport(TftpReportCode::StoppedWithoutResult);
}

std::vector<CGatewayResult> Upgrade(const std::vector<std::string>& vecHosts,
                                    const CFleetOptions& options, std::uint16_t uServerPort,
                                    const CTftpOptions& tftpOptions,
                                    const CTftpTolerance& tolerance, UpgradeFileType eType,
                                    const std::string& strFile, IFleetOutput& output) {
    // Heard from before the image is made, which for a large firmware takes a while: an
    // interruption meanwhile ends the preparation as interrupted, and one that comes as the image
    // is done reaches the runner when its loop first turns.
    CPollEventLoop loop;
    // Null while the image is being made, when there is no runner to cancel; the handler then does
    // nothing, and the condition of the first RunUntil notices the interruption through Heard.
    CFleetRunner* pRunner = nullptr;
    const CInterruptWatch interrupt(loop, [&pRunner] {
        if (pRunner != nullptr) {
            pRunner->Cancel(CTftpReport(TftpReportCode::FleetInterrupted));
        }
    });
    // Progress is drawn on standard error, so it does not mix with the reports that the output
    // writes to standard output.
    CProgressLine progress(stderr);
    CFleetReporter reporter(output, &progress);
    CFleetImage image(loop, reporter);
    image.Prepare(strFile, eType, tftpOptions.LargestBlockSize());
    loop.RunUntil([&image] { return image.IsDone() || CInterruptWatch::Heard(); });
    // A preparation that the loop left unfinished was interrupted; a finished one stays.
    image.Interrupt();
    CPreparedUpgrade& prepared = image.Prepared();
    // Without an image no runner is made, and the results for the hosts come from UnpreparedFleet
    // instead of the reporter.
    if (!prepared.IsReady()) {
        return UnpreparedFleet(vecHosts, prepared);
    }
    // The image is moved out of prepared, which must not be used for it afterwards. A redraw
    // interval of 0 is passed when no progress line is shown.
    CFleetRunner runner(loop, reporter,
                        {std::move(prepared.image), prepared.pszRemoteName, uServerPort,
                         ParallelWithinDescriptorLimit(options.uParallel), options.nRetries,
                         tftpOptions, progress.IsShown() ? PROGRESS_REDRAW_MS : 0, tolerance});
    // Set before the loop turns again, so that an interruption from here on cancels the runner.
    pRunner = &runner;
    reporter.Follow(&runner);
    runner.Start(vecHosts);
    loop.RunUntil([&runner] { return runner.IsFinished(); });
    // RunUntil can return before the runner is finished, as when polling fails. The gateways still
    // without a result then end with this reason, so this has to come before the results are read.
    runner.Cancel(WhyTheLoopStopped(loop));
    return reporter.Results();
}

// CLI11 writes a list operand as its name and "...": the one list of hosts and file would read
// "HOST... FILE...", as if several files were taken.
class CFleetUsage final : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* pApp, std::string strName) const override {
        std::string strUsage = CLI::Formatter::make_usage(pApp, std::move(strName));
        // When CLI11 words the list differently, nothing is found and its own usage line stands.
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
    // Set on this command alone; the others keep CLI11's own usage line.
    command.formatter(std::make_shared<CFleetUsage>());
    // Hosts and file share one list because the number of hosts is open and the file comes last.
    // The operand's name, with the "..." that CLI11 appends, must stay equal to
    // OPERANDS_AS_LISTED, or the usage line is no longer corrected.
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
        ->transform(NumberInRange("a number of gateways at once", 1, FLEET_MOST_PARALLEL));
    // Counts the further tries, not all of them: with 2, a gateway that keeps failing is tried
    // three times.
    command
        .add_option("--retries", options.nRetries,
                    "Try a gateway that failed up to N times more, after the others (default 0)")
        ->type_name("N")
        ->transform(NumberInRange("a number of retries", 0, FLEET_MOST_RETRIES));
    command.add_flag("--json", options.bJson,
                     "Write JSON Lines to standard output: one object a report, one a gateway");
}

// All operands but the last are hosts: "a b fw.bin" gives a and b, while "--hosts list fw.bin"
// gives none and leaves them to the list. The operand is required, so there is a last one to leave
// out; on an empty vector the end() - 1 would be undefined.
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
        // Hosts from the file come after those of the command line. They do not pass through the
        // HostProblem loop above; what is wrong with the file is told in strError.
        if (!ReadHostsFile(options.strHostsFile, &vecFromFile, &strError)) {
            throw CLI::ValidationError("--hosts", strError);
        }
        vecHosts.insert(vecHosts.end(), vecFromFile.begin(), vecFromFile.end());
    }
    // Tested only after the file was read, since either source alone is enough.
    if (vecHosts.empty()) {
        throw CLI::ValidationError("HOST", "no gateway: name one, or give --hosts FILE");
    }
    return WithoutRepeats(vecHosts);
}

// The reference points into options and is valid only as long as its operand list is unchanged.
const std::string& FleetFile(const CFleetOptions& options) {
    return options.vecOperands.back();
}

int UpgradeFleet(const std::vector<std::string>& vecHosts, const CFleetOptions& options,
                 std::uint16_t uServerPort, const CTftpOptions& tftpOptions,
                 const CTftpTolerance& tolerance, UpgradeFileType eType,
                 const std::string& strFile) {
    const std::unique_ptr<IFleetOutput> pOutput = MakeOutput(options.bJson);
    const std::vector<CGatewayResult> vecResults =
        Upgrade(vecHosts, options, uServerPort, tftpOptions, tolerance, eType, strFile, *pOutput);
    pOutput->Summary(vecResults);
    // Asked after the summary, so that a failure to write the summary itself counts as well.
    if (pOutput->Failed()) {
        std::fputs(OUTPUT_FAILED_TEXT, stderr);
        // Standard output is lost, so the summary is repeated on standard error, as text even with
        // --json. The status is a failure even if every gateway was upgraded, because the reader
        // of the output did not get all of it.
        CFleetTextOutput(stderr, IsTerminal(stderr)).Summary(vecResults);
        return EXIT_FAILED;
    }
    // One gateway that is not complete makes the whole command fail: with nine of ten upgraded the
    // status is 1.
    for (const CGatewayResult& result : vecResults) {
        if (!result.bComplete) {
            return EXIT_FAILED;
        }
    }
    return EXIT_DONE;
}
