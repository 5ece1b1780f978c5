#pragma once

#include "server/RelayCommand.h"
#include "server/StationRow.h"
#include "server/StationTable.h"

#include <optional>

namespace korvale {

class RemoteNamesDatabase;
struct MessageCentre;
struct NamesStore;
struct StationBadgeReading;

// What a station knew when a badge was read there, before its meter timer was stopped.
struct StationBeforeReading {
    StationEmployee employee;                 // identified at the station before
    PortState meterState = PortState::Idle;  // the state of the station's meter port
    qint32 meterInterval = 0;                 // the interval of its timer
    bool lastTestFailed = false;              // that employee's last reply failed; the retest time runs
};

// What the station does about an identified badge. Every outcome leaves the meter port in
// `next` with its timer running for `interval` (none: stopped).
struct StationIdentification {
    enum class Kind {
        NotFound,              // nobody: "Badge not found" and a beep
        IdExpired,             // the leave calendar says "X" today: "Badge has eXpired"
        CertificationExpired,  // "Certification expired"
        AwaitTest,             // the employee may test within the retest time
        // Send `relay` on `doorPort`. Once it is sent the turn ends there (StationTestEnded), the
        // exit line and the "Out" row are written and the door is held; a command that could not
        // be sent opened no door, so none of that follows and the port rests.
        OpenDoor,
        HoldDoor,              // the same employee at the door still held: only the hold starts again
    };

    Kind kind = Kind::NotFound;
    StationEmployee employee;  // the station's employee from now on; a refused one too
    StationRowTexts row;
    bool beep = false;
    PortState next = PortState::Idle;
    std::optional<qint32> interval;

    // A test station's employee before, who leaves as another one comes: the exit line is
    // written for them (with LogExitTime), unless their last reply failed.
    std::optional<StationEmployee> leaving;

    // The exit door.
    qint64 doorPort = 0;
    RelayTimerCommand relay;
};

// Identifies the employee of `reading` at `station` where NamesDbUsage says (the employee
// table by badge, the remote database by the reading's key), enrols an unknown badge silently
// when AddUnknownId allows it, else takes the catch-all employee "???"; then the leave letter
// of today and the certification check (its warnings and its password question are shown
// here). An admitted employee tests, or at an exit station (its exit relay's door port above
// 0) goes through the door. A reading with a badge number (the proximity readers) treats every
// station as a test station and leaves the row's ID and name as they are; the general
// reader's shows the employee's ID number and name. CurrentEmployee names the identified
// employee afterwards. The employee is kept by ID and badge throughout: the names file may be
// read anew while a message or question is open.
StationIdentification IdentifyAtStation(const NamesStore& names, const MessageCentre& messages,
                                        RemoteNamesDatabase& remote, int station, const StationBadgeReading& reading,
                                        const StationBeforeReading& before);

// Whether two of the stations' employees are the same one.
bool SameEmployee(const StationEmployee& a, const StationEmployee& b);

}  // namespace korvale
