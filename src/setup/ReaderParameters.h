#pragma once

#include "setup/SetupInput.h"

#include <QString>

namespace korvale {

struct Settings;

// The label of the card length box, which names it in a refusal.
inline constexpr QLatin1StringView CardLengthLabel{"Card must have this many characters:"};

// Which characters of a badge text are used, and from which end the skipped ones count.
enum class UseChars { All, First, Middle, Last };
enum class SkipFrom { None, First, Last };

// The boxes and options of the reader parameters window.
struct ReaderParameterFields {
    UseChars use = UseChars::All;
    QString UseLastChars;
    SkipFrom skip = SkipFrom::None;
    QString SkipChars;
    QString ProxComPort;
    QString ProxUseMiddleChars;
    QString ProxSkipChars;
    QString CharsInCard;

};

// The parts of the window that the identification device needs; hidden parts are still
// filled and stored.
struct ReaderFrames {
    bool characters = false;  // the character frames of wedge and general serial readers
    bool proximity = false;   // the bits of proximity cards
    bool readerPort = false;
};

// How a badge text is cut down to the badge number, the badge reader's port and the badge
// length, as the reader parameters window edits them.
class ReaderParameters {
public:
    explicit ReaderParameters(Settings& settings);

    const ReaderParameterFields& loaded() const { return m_loaded; }
    ReaderFrames frames() const;

    // OK: stores every box; the messages in order. A count or number too large for its
    // setting keeps the setting as it was, and so does a card length below 1.
    SetupMessages ok(const ReaderParameterFields& fields);

private:
    Settings& m_settings;
    ReaderParameterFields m_loaded;
};

}  // namespace korvale
