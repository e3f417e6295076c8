/*
 * Adds the put, get and upgrade commands and runs the one that was named. CLI11 fills a
 * CTransferLine for each command, and its callback hands that line to Upload, Download or Upgrade,
 * which check what they can locally before a CTransferRunner or UpgradeFleet goes to the network.
 * What they return becomes the exit status.
 */
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/fleet_command.h"
#include "cli/kind_words.h"
#include "cli/option_checks.h"
#include "cli/transfer_runner.h"
#include "fleet/host_resolver.h"
#include "platform/file_checks.h"
#include "platform/ipv4_address.h"
#include "tftp/report_text.h"
#include "tftp/tftp_options.h"
#include "tftp/tftp_protocol.h"

// put, get and upgrade: one transfer each, with the same checks as the dialogs make before they
// start one, and the same texts.

namespace {

// One type serves the three commands, and each fills only the fields it has options for. The
// initial values are the defaults of options that are not given, such as uPort.
struct CTransferLine {
    std::uint16_t uPort = TFTP_SERVER_PORT;
    std::string strType;
    std::string strHost;
    std::string strFile;    // put, upgrade: the local file; get: the remote name
    std::string strFolder;  // get
    CTftpOptions options;
    CTftpTolerance tolerance;
    CFleetOptions fleet;  // upgrade
};

// Ends a command before its transfer starts, with the report on standard output and the status of
// a failure.
int Refuse(const CTftpReport& report) {
    std::fputs(ReportText(report).c_str(), stdout);
    std::fflush(stdout);
    return EXIT_FAILED;
}

// Shared by put, which passes bPackage as false, and upgrade, which passes it as true. The file is
// tried first, so that an unreadable one is refused before a runner exists.
int Upload(const CTransferLine& line, std::uint32_t uAddress, UpgradeFileType eType,
           bool bPackage) {
    if (!CanReadFile(line.strFile.c_str())) {
        return Refuse(CTftpReport(TftpReportCode::FileNotFound));
    }
    return CTransferRunner(line.options, line.tolerance)
        .Upload({uAddress, line.uPort}, line.strFile.c_str(), eType, bPackage);
}

// One gateway without --json is upgraded exactly as before fleets were: the same reports, and no
// summary. A name is looked up first, since the engine takes only addresses.
int Upgrade(CTransferLine& line) {
    // Throws CLI::ValidationError on a bad host or an empty list. The callback runs inside
    // app.parse, so the error reaches RunCommandLine and becomes a usage error with exit status 2,
    // not a failed transfer.
    const std::vector<std::string> vecHosts = FleetHosts(line.fleet);
    line.strFile = FleetFile(line.fleet);
    const UpgradeFileType eType = KindOfTypeOption(line.strType.c_str())->eType;
    // The number of hosts decides, not where they came from: a --hosts file that yields a single
    // gateway takes the path below unless --json is given. On that path --parallel and --retries
    // have no effect, since Upload is not given the fleet options.
    if (vecHosts.size() > 1 || line.fleet.bJson) {
        return UpgradeFleet(vecHosts, line.fleet, line.uPort, line.options, line.tolerance, eType,
                            line.strFile);
    }
    CTftpReport failure;
    std::uint32_t uAddress = 0;
    // The list has at least one entry here, because FleetHosts throws rather than return an empty
    // one.
    if (!AddressOfSingleHost(vecHosts.front(), &uAddress, &failure)) {
        return Refuse(failure);
    }
    return Upload(line, uAddress, eType, true);
}

// In this command strFile is the name on the server, so only the folder can be checked beforehand.
int Download(const CTransferLine& line) {
    if (!PathExists(line.strFolder.c_str())) {
        return Refuse(CTftpReport(TftpReportCode::NoTargetDirectory));
    }
    return CTransferRunner(line.options, line.tolerance)
        .Download({DottedIPv4OrBroadcast(line.strHost), line.uPort}, line.strFile.c_str(),
                  line.strFolder.c_str());
}

// The options and arguments that every transfer command has, in the order of its usage line.
CLI::App* AddTransferCommand(CLI::App& app, const char* pszName, const char* pszDescription,
                             CTransferLine& line) {
    CLI::App* pCommand = app.add_subcommand(pszName, pszDescription);
    pCommand->add_option("--port", line.uPort, "The server's UDP port (default 69)")
        ->type_name("N")
        ->transform(PortNumber());
    AddTftpOptions(*pCommand, line.options);
    // The comparison is of the text, not of the pointers, as std::string_view does it. Only get
    // passes false, and its usage line is the one without --final-wait.
    AddToleranceOptions(*pCommand, line.tolerance, std::string_view(pszName) != "get");
    return pCommand;
}

void AddHostOperand(CLI::App& command, std::string& strHost) {
    AddOperand(command, "HOST", strHost, "The gateway's or server's IPv4 address")
        ->check(HostText());
}

}  // namespace

void AddTransferCommands(CLI::App& app, int* pnExit) {
    // Each callback holds a copy of its shared pointer, so the line that the options write into
    // lives as long as the command does.
    auto pPut = std::make_shared<CTransferLine>();
    CLI::App* pCommand =
        AddTransferCommand(app, "put", "Send FILE unchanged under its own name", *pPut);
    AddHostOperand(*pCommand, pPut->strHost);
    AddOperand(*pCommand, "FILE", pPut->strFile, "The file to send");
    pCommand->callback([pPut, pnExit] {
        *pnExit =
            Upload(*pPut, DottedIPv4OrBroadcast(pPut->strHost), UpgradeFileType::Firmware, false);
    });

    auto pGet = std::make_shared<CTransferLine>();
    pCommand = AddTransferCommand(app, "get", "Fetch REMOTE into the folder DIR", *pGet);
    AddHostOperand(*pCommand, pGet->strHost);
    AddOperand(*pCommand, "REMOTE", pGet->strFile, "The name of the file on the server");
    AddOperand(*pCommand, "DIR", pGet->strFolder, "The folder that receives it");
    pCommand->callback([pGet, pnExit] { *pnExit = Download(*pGet); });

    auto pUpgrade = std::make_shared<CTransferLine>();
    pCommand = AddTransferCommand(app, "upgrade",
                                  "Make the upgrade image of FILE and send it under the name of "
                                  "its kind, to one gateway or to a fleet of them",
                                  *pUpgrade);
    AddKindOption(*pCommand, pUpgrade->strType);
    // Also adds the operands: unlike put and get, upgrade reads its hosts and its file from one
    // list, and strFile is filled from it only when Upgrade runs.
    AddFleetOptions(*pCommand, pUpgrade->fleet);
    pCommand->callback([pUpgrade, pnExit] { *pnExit = Upgrade(*pUpgrade); });
}
