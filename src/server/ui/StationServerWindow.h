#pragma once

#include "server/StationServer.h"
#include "station/RemoteStations.h"

namespace korvale {

class NameForm;
class Program;

// The station server in the main window: the window's station grids show the server's grid
// texts, and the window's load, layout, port-check timer and unload drive the server.
class StationServerWindow final : public RemoteStations {
public:
    StationServerWindow(NameForm& form, Program& program, const SerialPortFactory& makePort);

    int StartRemoteStations(Flag& portsReady) override;
    void CheckClosedComports(Flag& portsReady) override;
    void CloseRemoteComStations() override;

    StationServer& server() { return m_server; }

private:
    StationServer m_server;
};

// Makes the main window a station server when the settings ask for one, on real serial ports
// unless `makePort` makes others. The main window owns the server.
StationServer& InstallStationServer(NameForm& form, Program& program, const SerialPortFactory& makePort = {});

}  // namespace korvale
