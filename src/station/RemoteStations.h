#pragma once

#include "platform/Flag.h"

namespace korvale {

// The station server as the main window drives it: started by the window's load and its
// layout, checked on the window's port-check timer, closed by its unload. The app installs
// it; without one the main window only shows the station grids.
class RemoteStations {
public:
    virtual ~RemoteStations() = default;

    // Opens the ports of the stations. `portsReady` becomes true once every port has been
    // gone through. Returns the port check's interval in milliseconds, 0 when the check is
    // not to be started.
    virtual int StartRemoteStations(Flag& portsReady) = 0;
    // One tick of the port check.
    virtual void CheckClosedComports(Flag& portsReady) = 0;
    virtual void CloseRemoteComStations() = 0;
};

}  // namespace korvale
