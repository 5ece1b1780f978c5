#pragma once

#include "server/StationRow.h"
#include "station/BadgeLookup.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvale {

struct Settings;

// The badge readers of the stations, on the single station's decoding: the same line
// cleaning, badge-length check, key cut, hexadecimal digits and bit selection. What differs
// at a station is where the outcome goes: into the station's row, and into short messages,
// since nobody stands at the server.

// What a station's reader buffer comes to.
struct StationBadgeReading {
    enum class Kind {
        Waiting,  // not complete yet: the buffer stays
        Dropped,  // nothing to identify (no card): the buffer is emptied, nothing else happens
        Refused,  // the buffer is emptied and the row or the message says why
        Badge,    // identify the employee with the keys below
    };

    Kind kind = Kind::Waiting;
    StationRowTexts row;
    QString message;  // shown for 2 seconds
    bool beep = false;

    // A badge.
    QString key;                    // the remote database's key; the badge text compared when there is no number
    std::optional<quint64> number;  // compared with the badges that read as a number
    BadgeNumberReading numberReading = BadgeNumberReading::LeadingNumber;
    QString enrolmentText;          // the badge of an employee enrolled for it

    bool emptiesBuffer() const { return kind != Kind::Waiting; }
};

inline constexpr int StationMessageSeconds = 2;

// The general serial reader (and any reader sharing the meter's port): at least 4 bytes ending
// in a line end. Meanwhile the row shows "Scanning badge" and the bytes so far. The badge is
// the cleaned last line, checked against BadgeCharacterMask, shown as the employee ID while it
// is identified, and cut by BarcodeUseLastChars and BarcodeSkipChars into the key; its
// employee is the one whose badge is the key, ignoring case.
StationBadgeReading ReadGeneralBadge(const QByteArray& buffer, const Settings& settings);

// The HID 5352, Casi-Rusco and HID RW-400 readers: hexadecimal digits (the reader's text, or the
// digits of a Casi-Rusco bit stream or an RW-400 reply), shown while they are identified, whose
// bits SkipProxBits and UseProxMiddleBits select make the badge number; a Casi-Rusco frame of
// 40 bytes or more when UseProxMiddleBits is above 30 makes it from its two halves. Its
// employee is the one whose badge reads as that number.
StationBadgeReading ReadProximityBadge(const QByteArray& buffer, const Settings& settings);

}  // namespace korvale
