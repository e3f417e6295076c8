#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fleet/fleet_observer.h"
#include "fleet/gateway_result.h"
#include "image/upgrade_file_type.h"
#include "platform/event_loop.h"
#include "tftp/preparation_job.h"
#include "tftp/upgrade_preparation.h"

// The image that every gateway of a fleet receives, made once before any is started, by a job of
// its own while the loop turns: the operator's file checked, the preparation reported to the
// observer as the whole fleet's (WHOLE_FLEET), and the image written for transfers of blocks up to
// the largest size asked for. When no image comes of it, the observer has had the final report
// that says why, which is also the prepared upgrade's failure.
class CFleetImage final {
public:
    CFleetImage(IEventLoop& loop, IFleetObserver& observer);
    ~CFleetImage();
    CFleetImage(const CFleetImage&) = delete;
    CFleetImage& operator=(const CFleetImage&) = delete;

    // A file that cannot be read is done with at once; the image of any other comes later, on the
    // loop's thread.
    void Prepare(const std::string& strFile, UpgradeFileType eType, std::size_t uLargestBlockSize);
    // Stops a preparation under way, with none of its files left, and ends it as interrupted.
    void Interrupt();

    bool IsDone() const { return m_prepared.has_value(); }
    // What came of the preparation, once it is done.
    CPreparedUpgrade& Prepared() { return *m_prepared; }

private:
    void Finish(CPreparedUpgrade&& prepared);

    IEventLoop& m_loop;
    IFleetObserver& m_observer;
    std::string m_strFile;
    std::unique_ptr<CPreparationJob> m_pJob;
    std::optional<CPreparedUpgrade> m_prepared;
};

// The results of a fleet whose image could not be made: nothing was sent to any gateway, and
// each one failed for the reason the whole fleet did.
std::vector<CGatewayResult> UnpreparedFleet(const std::vector<std::string>& vecHosts,
                                            const CPreparedUpgrade& prepared);
