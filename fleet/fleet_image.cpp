#include "fleet/fleet_image.h"

#include "fleet/fleet_runner.h"
#include "platform/file_api.h"
#include "platform/file_checks.h"
#include "tftp/tftp_options.h"

CPreparedUpgrade PrepareFleetImage(const std::string& strFile, UpgradeFileType eType,
                                   std::size_t uLargestBlockSize, IFleetObserver& observer,
                                   const CancelCheck& fnCancelled) {
    if (!CanReadFile(strFile.c_str())) {
        CPreparedUpgrade prepared;
        prepared.failure = CTftpReport(TftpReportCode::FileNotFound);
        observer.OnFleetReport("", prepared.failure, true);
        return prepared;
    }
    observer.OnFleetReport("", CTftpReport(TftpReportCode::PreparingUpgrade), false);
    CPreparedUpgrade prepared = PrepareUpgrade(strFile.c_str(), eType, SystemFileApi(),
                                               TftpMaxFileSize(uLargestBlockSize), fnCancelled);
    if (!prepared.IsReady()) {
        observer.OnFleetReport("", prepared.failure, true);
    }
    return prepared;
}

std::vector<CGatewayResult> UnpreparedFleet(const std::vector<std::string>& vecHosts,
                                            const CPreparedUpgrade& prepared) {
    const CTftpReport reason =
        prepared.bInterrupted ? CTftpReport(TftpReportCode::FleetInterrupted) : prepared.failure;
    std::vector<CGatewayResult> vecResults;
    for (const std::string& strHost : vecHosts) {
        CGatewayResult& result = vecResults.emplace_back();
        result.strHost = strHost;
        result.NoteFailure(reason);
    }
    return vecResults;
}
