#include "fleet/fleet_image.h"

#include "fleet/fleet_runner.h"
#include "fleet/report_body.h"
#include "platform/file_api.h"
#include "platform/file_checks.h"
#include "tftp/refusal_texts.h"
#include "tftp/tftp_options.h"

CPreparedUpgrade PrepareFleetImage(const std::string& strFile, UpgradeFileType eType,
                                   std::size_t uLargestBlockSize, IFleetObserver& observer,
                                   const CancelCheck& fnCancelled) {
    if (!CanReadFile(strFile.c_str())) {
        observer.OnFleetReport("", FILE_NOT_FOUND_TEXT, true);
        CPreparedUpgrade prepared;
        prepared.strFailure = FILE_NOT_FOUND_TEXT;
        return prepared;
    }
    observer.OnFleetReport("", PREPARING_UPGRADE_TEXT, false);
    CPreparedUpgrade prepared = PrepareUpgrade(strFile.c_str(), eType, SystemFileApi(),
                                               TftpMaxFileSize(uLargestBlockSize), fnCancelled);
    if (!prepared.IsReady()) {
        observer.OnFleetReport("", prepared.strFailure, true);
    }
    return prepared;
}

std::vector<CGatewayResult> UnpreparedFleet(const std::vector<std::string>& vecHosts,
                                            const CPreparedUpgrade& prepared) {
    const std::string strReason =
        prepared.bInterrupted ? INTERRUPTED_REASON : ReportBody(prepared.strFailure);
    std::vector<CGatewayResult> vecResults;
    for (const std::string& strHost : vecHosts) {
        CGatewayResult& result = vecResults.emplace_back();
        result.strHost = strHost;
        result.strLastFailure = strReason;
    }
    return vecResults;
}
