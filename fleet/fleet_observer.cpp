#include "fleet/fleet_observer.h"

bool IsEndState(FleetGatewayState eState) {
    switch (eState) {
        case FleetGatewayState::Resolving:
        case FleetGatewayState::Waiting:
        case FleetGatewayState::Sending:
            return false;
        case FleetGatewayState::SameAsAnother:
        case FleetGatewayState::Complete:
        case FleetGatewayState::Failed:
        case FleetGatewayState::Unconfirmed:
        case FleetGatewayState::Interrupted:
            return true;
    }
    return true;
}

// A terminal's front end reads a gateway's end from its result alone.
void IFleetObserver::OnGatewayState(std::size_t /*uGateway*/, FleetGatewayState /*eState*/) {}
