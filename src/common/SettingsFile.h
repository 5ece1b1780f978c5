#pragma once

#include "common/MessageWindow.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>

namespace korvale {

class Program;
struct EditionConstants;
struct ProgramFiles;
struct Settings;
struct StagedSettings;
struct StationLanguage;

// KORVALE.INI: a header line, then one line per setting in a fixed order, each the value, a
// comma, a blank and a comment naming the setting, with five lines per station of the
// station server after the number of stations. It is read back one value per line, as it is
// written: the value ends at the line's first comma (a text written as stored is read as
// written, blanks before it too), and the comment is not read, so a damaged line costs no
// other line its value.

inline constexpr QLatin1StringView SettingsFileHeader{" #KORVALE.INI initialization file"};

enum class SettingsFileRead {
    Complete,
    EndedEarly,       // the later settings keep the values they had
    FirstPartFailed,  // the file ended within the first seven lines
};

// Reads the lines of a settings file over the values already in place. A value is taken by
// the type of its setting: a number setting takes a number and nothing else, that fits it. A
// line that cannot be read (one with nothing on it, text for a number) keeps its setting as it
// was, the reading goes on with the next line, and the line's number (the header is line 1)
// goes to `unusedLines`. A station count that cannot be read is the number of station blocks
// that follow it, told by their comments.
SettingsFileRead ReadSettingsItems(const QString& text, Settings& settings, StagedSettings& staged,
                                   QList<int>* unusedLines = nullptr);

// The file's text for these settings, every line ended by CR LF. Values are written as they
// stand: WriteSettingsFile first brings them into the form the file keeps.
QString SettingsFileText(const Settings& settings);

// Reads KORVALE.INI (found in any letter case) into the settings: the defaults, the file,
// then the corrections. A missing file, one that is no text, or one that ends within its first
// seven lines is reported with "Error opening <path>.  Will use default values" and the
// defaults stay. A value that cannot be read costs its own setting alone: one message names
// the lines not used, and the next write stores their defaults beside the other lines as read.
void ReadSettingsFile(Program& program);

// What a rewrite of KORVALE.INI works on: the settings, which it brings into the stored form
// first, the built-in not-found text (stored as nothing), the station language, the edition
// (which with the language setting tells the file's code page), the file's path and the
// messages. It refers to parts the program owns.
struct SettingsStore {
    Settings& settings;
    const QString& defaultUnknownIdMessage;
    const StationLanguage& language;
    const EditionConstants& edition;
    const ProgramFiles& files;
    MessageCentre messages;
};

// Rewrites KORVALE.INI from the settings, atomically; a new file is readable by its owner
// only, as it holds connection secrets. Passwords kept in clear are hashed first, in memory
// too. The file is in the code page of the language the settings name, the one it is read in.
// A failure leaves the old file whole and shows "Error writing <path>" for 48 seconds.
void WriteSettingsFile(const SettingsStore& store);

}  // namespace korvale
