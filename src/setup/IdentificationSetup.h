#pragma once

#include "common/Settings.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace korvale {

// The station options of the identification setup window, box by box, and the
// identification mode chosen (-1: none).
struct IdentificationFields {
    bool NoNumbers = false;
    bool NoMonitor = false;
    bool NoKeyboard = false;
    bool SimulateMode = false;
    bool EmployeeSelfChange = false;
    bool ShowNonRequiredStrap = false;
    bool ShowLastPerson = false;
    bool TestPassword = false;
    bool SharedComPort = false;
    int Mode = -1;

};

// How employees identify themselves: the device, the mode and the station options. A device
// chosen is stored at once, so the reader parameters window opened next shows its
// parameters; Cancel puts back every setting changed since the load, by the device choice,
// by the reader parameters window or by an OK that was turned back.
class IdentificationSetup {
public:
    // The load: a device outside the seven is shown, and stored, as the keyboard.
    explicit IdentificationSetup(Settings& settings);

    const IdentificationFields& loaded() const { return m_loaded; }
    // "Blink if OK to test" is shown, never stored.
    bool blinkIfOkToTest() const { return m_blink; }
    qint16 device() const;

    // A device option was clicked.
    void deviceClicked(qint16 device);

    // OK: stores the options, the device and the mode with its four switches. The warning
    // when the shared port is chosen without the general serial reader: the window stays open,
    // what OK stored stays stored until Cancel.
    std::optional<QString> ok(const IdentificationFields& fields);

    void cancel();

private:
    Settings& m_settings;
    Settings m_before;
    IdentificationFields m_loaded;
    bool m_blink = false;
};

}  // namespace korvale
