#include "server/StationConfiguration.h"

#include "common/NumberText.h"
#include "common/Settings.h"
#include "platform/UserInteraction.h"
#include "server/StationTable.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace korvale {

namespace {

constexpr qint64 MaxPortNumber = 256;
// The exit relay code keeps the door port in its thousands, the relay number in its hundreds
// and the seconds in its last two digits.
constexpr qint64 MaxDoorPort = 99;
constexpr qint64 MaxRelayNumber = 9;
constexpr qint64 MaxOpeningSeconds = 99;

const QString ReaderPortRefusal = QStringLiteral("A meter or The comport values must be between 1-256 in line ");
const QString MeterPortRefusal = QStringLiteral("A meter or relay comport value must be between 1-256 in line ");
const QString DoorPortRefusal = QStringLiteral("The door comport value must be between 1-99 in line ");

bool isPortNumber(qint64 port, qint64 highest)
{
    return port >= 1 && port <= highest;
}

// A part of the exit relay code as its cell reads: the whole part of its number, a negative
// number counting as 0.
qint64 relayPart(const QString& text)
{
    const double value = LeadingNumber(text);
    if (!(value > 0))
        return 0;
    return value >= 1e9 ? qint64(1e9) : qint64(value);
}

// A part of the exit relay code kept to its digits and to no less than 0; a cell out of that
// range shows the value stored.
qint64 keptRelayPart(QString& cell, qint64 highest)
{
    const qint64 part = relayPart(cell);
    if (part > highest || LeadingNumber(cell) < 0)
        cell = QString::number(std::min(part, highest));
    return std::min(part, highest);
}

// The whole number within the range of a 32-bit setting that the text holds; an empty text
// is 0. None for text that is no number, which must not be taken for 0, the check turned off.
std::optional<qint32> wholeSetting(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<double> number = NumberOfText(text);
    if (!number)
        return std::nullopt;
    return qint32(std::clamp(RoundHalfEven(*number), double(std::numeric_limits<qint32>::min()),
                             double(std::numeric_limits<qint32>::max())));
}

// The interval as the settings reader corrects it, so that the server checks at sensible
// times before the settings are next read.
qint32 correctedPortCheckSeconds(qint32 seconds)
{
    if (seconds > 65)
        return 65;
    if (seconds >= 1 && seconds <= 9)
        return 10;
    return seconds;
}

}  // namespace

StationConfiguration::StationConfiguration(Settings& settings)
    : m_settings(settings)
    , m_rows(2)
    , m_count(StationCount(settings))
{
    fill();
    for (int column = 0; column < StationGridColumns; ++column)
        m_rows[0][size_t(column)] = QString(StationGridHeadings[size_t(column)].text);
}

QString StationConfiguration::countText() const
{
    return SignedNumberText(m_settings.NumberOfRemoteMeters);
}

QString StationConfiguration::intervalText() const
{
    return SignedNumberText(m_settings.PortCheckSeconds);
}

void StationConfiguration::fill()
{
    // With no station the lines stay as they are.
    if (m_count < 1)
        return;
    m_rows.resize(size_t(m_count) + 1);
    for (int line = 1; line <= m_count; ++line) {
        const size_t station = size_t(line) - 1;
        const ExitRelayParts relay = SplitExitRelayCode(m_settings.StationExitRelay[station]);
        const QString& status = m_settings.StationStatus[station];
        m_rows[size_t(line)] = {SignedNumberText(line),
                                m_settings.StationName[station],
                                m_settings.StationReaderPort[station],
                                m_settings.StationMeterPort[station],
                                IsStationActive(status) ? QStringLiteral("Active") : QStringLiteral("Inactive"),
                                QString::number(relay.doorPort),
                                QString::number(relay.relay),
                                QString::number(relay.seconds)};
    }
}

void StationConfiguration::countChanged(const QString& text)
{
    const LeadingNumberScan scan = ScanLeadingNumber(text);
    const double count = RoundHalfEven(scan.value);
    if (!scan.found() || !(count >= 0 && count <= MaxRemoteMeters))
        return;
    m_count = int(count);
    fill();
}

void StationConfiguration::enterCell(int row, int column)
{
    m_row = row;
    m_column = column;
    m_replace = true;
}

bool StationConfiguration::keyPress(QChar key)
{
    if (m_row >= rowCount())
        return false;
    if (key != Backspace && (key == QLatin1Char(',') || !key.isPrint()))
        return false;
    QString& cellText = m_rows[size_t(m_row)][size_t(m_column)];
    QString text = m_replace ? QString() : cellText;
    m_replace = false;
    if (key == Backspace) {
        // Backspace as the first key in a cell leaves it as it was.
        if (text.isEmpty())
            return false;
        text.chop(1);
    } else {
        text += key;
    }
    cellText = text;
    return true;
}

QString StationConfiguration::refusalOf(int line) const
{
    const Row& row = m_rows[size_t(line)];
    if (!isPortNumber(StationPortNumber(row[ReaderColumn]), MaxPortNumber))
        return ReaderPortRefusal + SignedNumberText(line);
    // A door port that does not fit the relay code would be stored as another port.
    const qint64 door = relayPart(row[DoorColumn]);
    if (door > MaxDoorPort)
        return DoorPortRefusal + SignedNumberText(line);
    const bool hasMeter = isPortNumber(StationPortNumber(row[MeterColumn]), MaxPortNumber);
    if (!(hasMeter || isPortNumber(door, MaxDoorPort)))
        return MeterPortRefusal + SignedNumberText(line);
    return {};
}

bool StationConfiguration::stayForInactiveStations(UserInteraction& ui) const
{
    int active = 0;
    for (int line = 1; line <= m_count; ++line) {
        if (IsStationActive(m_rows[size_t(line)][StatusColumn]))
            ++active;
    }
    if (active == 0) {
        return ui.messageBox(QStringLiteral("No stations are marked as active, do you still wish to leave?"),
                             BoxButtons::YesNo)
               == BoxAnswer::No;
    }
    if (active < m_count) {
        return ui.messageBox(QStringLiteral("There are some stations marked as inactive, do you still wish to leave?"),
                             BoxButtons::YesNo)
               == BoxAnswer::No;
    }
    return false;
}

void StationConfiguration::store(qint32 intervalSeconds)
{
    Settings& s = m_settings;
    s.NumberOfRemoteMeters = m_count;
    s.PortCheckSeconds = correctedPortCheckSeconds(intervalSeconds);
    for (int line = 1; line <= m_count; ++line) {
        Row& row = m_rows[size_t(line)];
        const size_t station = size_t(line) - 1;
        s.StationName[station] = row[StationNameColumn];
        s.StationReaderPort[station] = row[ReaderColumn];
        s.StationMeterPort[station] = row[MeterColumn];
        s.StationStatus[station] = row[StatusColumn].toUpper();

        const ExitRelayParts relay{keptRelayPart(row[DoorColumn], MaxDoorPort),
                                   keptRelayPart(row[RelayColumn], MaxRelayNumber),
                                   keptRelayPart(row[SecondsColumn], MaxOpeningSeconds)};
        s.StationExitRelay[station] = ExitRelayCodeText(relay);
    }
}

bool StationConfiguration::ok(const QString& intervalText, UserInteraction& ui)
{
    const std::optional<qint32> interval = wholeSetting(intervalText);
    if (!interval) {
        ui.messageBox(QStringLiteral("The box \"Port status check interval\" holds \"") + intervalText
                          + QStringLiteral("\", which is no number it can take."),
                      BoxButtons::Ok);
        return false;
    }
    for (int line = 1; line <= m_count; ++line) {
        if (const QString refusal = refusalOf(line); !refusal.isEmpty()) {
            ui.messageBox(refusal, BoxButtons::Ok);
            return false;
        }
    }
    if (stayForInactiveStations(ui))
        return false;
    store(*interval);
    if (m_count <= 1) {
        ui.messageBox(QStringLiteral("You have only selected one station so the the normal single station ESD program "
                                     "will be run.  Please select the meter com port in the Setup General "
                                     "Configuration menu, and the card reader com port (if any) in the Setup Employee "
                                     "selection menu."),
                      BoxButtons::Ok);
    }
    return true;
}

}  // namespace korvale
