#pragma once

#include "common/Outcome.h"

#include <QString>

namespace korvale {

struct Settings;

// What the unknown-ID settings window's boxes hold, named as the window names them.
struct UnknownIdBoxes {
    bool EnableUnkownCheck1 = false;
    bool AskNameCheck1 = false;
    bool AllowNameChangeCheck1 = false;
    bool AllowIdChangeOnNameCheck1 = false;
    QString UnknownIDmessageText;
    QString WorkGroupText;
    QString WristHiText;
    QString WristLoText;
    QString FootHiText;
    QString FootLoText;
    bool WristCheck1 = false;
    bool FootCheck1 = false;

    bool operator==(const UnknownIdBoxes&) const = default;
};

// The boxes for the settings; `message` is the not-found text to show (the setting's, or the
// station language's when the setting is empty). Both high limits show "Exempt" when the
// wrist high default is above 1000.
UnknownIdBoxes UnknownIdSettingsBoxes(const Settings& settings, const QString& message);

inline constexpr QLatin1StringView AddBitMissingText{
    " You must have AllowUnrecognizedIDs checked if any others are checked."};
inline constexpr QLatin1StringView MessageCommasText{"Sorry, commas are not allowed in the unknown id message."};

// What storing the boxes has to tell, in this order: a message box when a refinement was
// ticked without "add", the notice of commas taken from the work-group prefix, and a message
// box when commas were taken from the not-found message.
struct UnknownIdStoreNotes {
    bool addBitMissing = false;
    Outcome workGroupCommas;
    bool messageCommas = false;
};

// Stores the boxes into the settings. The message is stored only when it differs from
// `shownMessage`, the text the window opened with, so that a station-language text shown for
// an empty setting is not stored. Both texts are stored as fields of the settings file: commas,
// line breaks and control characters become blanks.
UnknownIdStoreNotes StoreUnknownIdBoxes(const UnknownIdBoxes& boxes, const QString& shownMessage, Settings& settings);

}  // namespace korvale
