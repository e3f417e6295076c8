/*
 * Makes the one image for a whole fleet and tells the observer how it goes. Prepare finishes at
 * once for a file that cannot be read, and otherwise starts a job whose callback finishes later on
 * the loop; Interrupt can finish in the job's place. These ways all end in Finish, which fills
 * m_prepared and so turns IsDone true. From a failed preparation UnpreparedFleet makes the results
 * of the hosts.
 */
#include "fleet/fleet_image.h"

#include <utility>

#include "platform/file_api.h"
#include "platform/file_checks.h"
#include "tftp/tftp_options.h"

CFleetImage::CFleetImage(IEventLoop& loop, IFleetObserver& observer)
    : m_loop(loop), m_observer(observer) {}

CFleetImage::~CFleetImage() = default;

void CFleetImage::Prepare(const std::string& strFile, UpgradeFileType eType,
                          std::size_t uLargestBlockSize) {
    m_strFile = strFile;
    if (!CanReadFile(strFile.c_str())) {
        CPreparedUpgrade unread;
        unread.failure = CTftpReport(TftpReportCode::FileNotFound);
        Finish(std::move(unread));
        return;
    }
    m_observer.OnFleetReport(WHOLE_FLEET, CTftpReport(TftpReportCode::PreparingUpgrade), false);
    m_pJob = std::make_unique<CPreparationJob>(m_loop, SystemFileApi(), strFile, eType,
                                               TftpMaxFileSize(uLargestBlockSize),
                                               [this](CPreparedUpgrade&& prepared) {
                                                   // With the job gone, a later Interrupt finds nothing
                                                   // to stop and leaves the result alone.
                                                   m_pJob.reset();
                                                   Finish(std::move(prepared));
                                               });
}

void CFleetImage::Interrupt() {
    // Without a job either nothing was started or a result already stands, which an interruption
    // must not replace.
    if (m_pJob == nullptr) {
        return;
    }
    m_pJob.reset();
    Finish(InterruptedPreparation(m_strFile.c_str()));
}

void CFleetImage::Finish(CPreparedUpgrade&& prepared) {
    // The failure is reported before m_prepared is set, so once IsDone is true the observer has
    // already had the final report.
    if (!prepared.IsReady()) {
        m_observer.OnFleetReport(WHOLE_FLEET, prepared.failure, true);
    }
    m_prepared = std::move(prepared);
}

std::vector<CGatewayResult> UnpreparedFleet(const std::vector<std::string>& vecHosts,
                                            const CPreparedUpgrade& prepared) {
    // After an interruption the hosts get the report for the fleet as a whole, not the one about
    // the preparation.
    const CTftpReport reason =
        prepared.bInterrupted ? CTftpReport(TftpReportCode::FleetInterrupted) : prepared.failure;
    std::vector<CGatewayResult> vecResults;
    // One result for each host in the order given, so a host listed twice gets two.
    for (const std::string& strHost : vecHosts) {
        CGatewayResult& result = vecResults.emplace_back();
        result.strHost = strHost;
        result.NoteFailure(reason);
    }
    return vecResults;
}
