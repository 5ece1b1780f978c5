/*
 * Holds the identification settings while the identification window is open. The constructor
 * copies the whole Settings into m_before before it corrects an out-of-range device, so cancel()
 * also undoes that correction. deviceClicked() writes the device at once and ok() writes the
 * options and mode. cancel() copies a fixed list of settings back from the snapshot, whether or
 * not ok() ran.
 */
#include "setup/IdentificationSetup.h"

namespace korvale {

namespace {

// Only bit 0 decides: a stored 3 or -1 shows checked, and a stored 2 shows unchecked.
bool lowestBit(Flag flag)
{
    return (flag & 1) != 0;
}

}  // namespace

IdentificationSetup::IdentificationSetup(Settings& settings)
    : m_settings(settings)
    , m_before(settings)
{
    Settings& s = settings;
    // This writes to the live settings; m_before already holds the value from before.
    if (s.BarCodeFlag < BarCode::Wedge || s.BarCodeFlag > BarCode::Usb)
        s.BarCodeFlag = BarCode::Keyboard;

    IdentificationFields& f = m_loaded;
    f.NoNumbers = lowestBit(s.DontShowCardNumbers);
    f.NoMonitor = lowestBit(s.NoMonitorFlag);
    f.NoKeyboard = lowestBit(s.NoKeyboardFlag);
    f.SimulateMode = lowestBit(s.Simulation);
    f.EmployeeSelfChange = lowestBit(s.AllowVacationChange);
    f.ShowNonRequiredStrap = lowestBit(s.ShowNonRequiredStrapResults);
    f.ShowLastPerson = lowestBit(s.ShowLastPerson);
    f.TestPassword = lowestBit(s.AskPasswordEachTest);
    f.SharedComPort = lowestBit(s.SharedComPort);
    m_blink = lowestBit(s.BlinkLedIfOkToTest);
    // A stored type outside SelectName..Any leaves Mode at -1, so no mode option is selected.
    if (s.EmployeeSelectionType >= Selection::SelectName && s.EmployeeSelectionType <= Selection::Any)
        f.Mode = s.EmployeeSelectionType;
}

qint16 IdentificationSetup::device() const
{
    return m_settings.BarCodeFlag;
}

void IdentificationSetup::deviceClicked(qint16 device)
{
    m_settings.BarCodeFlag = device;
}

std::optional<QString> IdentificationSetup::ok(const IdentificationFields& f)
{
    Settings& s = m_settings;
    s.NoMonitorFlag = toFlag(f.NoMonitor);
    s.NoKeyboardFlag = toFlag(f.NoKeyboard);
    s.Simulation = toFlag(f.SimulateMode);
    // USB readers send the badge number alone.
    if (s.BarCodeFlag == BarCode::Usb) {
        s.BarcodeUseLastChars = 0;
        s.BarcodeSkipChars = 0;
    }
    s.ShowNonRequiredStrapResults = toFlag(f.ShowNonRequiredStrap);
    s.ShowLastPerson = toFlag(f.ShowLastPerson);
    s.AllowVacationChange = toFlag(f.EmployeeSelfChange);
    s.DontShowCardNumbers = toFlag(f.NoNumbers);
    s.AskPasswordEachTest = toFlag(f.TestPassword);
    s.SharedComPort = toFlag(f.SharedComPort);

    // Any is outside the SelectName..IdNumber range, so Any, -1 and every other value store
    // Selection::Any.
    qint16 mode = f.Mode >= Selection::SelectName && f.Mode <= Selection::IdNumber ? qint16(f.Mode) : Selection::Any;
    // Runs while s still holds the previous selection type; the type is written after it.
    ApplyEmployeeSelectionType(s, mode);
    s.EmployeeSelectionType = mode;

    // The warning returns only after everything above is stored; those values stay until cancel().
    if (s.SharedComPort && s.BarCodeFlag != BarCode::GeneralSerial) {
        return QStringLiteral("Warning - The shared com port box is checked in the Employee selection window, but the "
                              "General RS232 box is not checked.  Please correct this.");
    }
    return std::nullopt;
}

void IdentificationSetup::cancel()
{
    Settings& s = m_settings;
    // Only these settings and the badge mask are restored; blink and the other settings are left
    // as they are.
    for (qint16 Settings::* setting :
         {&Settings::BarCodeFlag, &Settings::BarcodeUseLastChars, &Settings::BarcodeSkipChars,
          &Settings::ProximityComport, &Settings::SkipProxBits, &Settings::UseProxMiddleBits, &Settings::NoMonitorFlag,
          &Settings::NoKeyboardFlag, &Settings::Simulation, &Settings::ShowNonRequiredStrapResults,
          &Settings::ShowLastPerson, &Settings::AllowVacationChange, &Settings::DontShowCardNumbers,
          &Settings::AskPasswordEachTest, &Settings::SharedComPort, &Settings::EmployeeSelectionType,
          &Settings::DontShowNamesFlag, &Settings::UseBadgeToIdentifyFlag, &Settings::AcceptIdNumber,
          &Settings::AcceptTypedName})
        s.*setting = m_before.*setting;
    // A QString, so it is restored outside the qint16 member list.
    s.BadgeCharacterMask = m_before.BadgeCharacterMask;
}

}  // namespace korvale
