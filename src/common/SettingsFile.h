#pragma once

#include "common/MessageWindow.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvale {

class Program;
struct EditionConstants;
struct ProgramFiles;
struct Settings;
struct StagedSettings;
struct StationLanguage;

// KORVALE.INI: a header line, then one line per setting in a fixed order, each the value, a
// comma, a blank and a label naming the setting, with five lines per station of the station
// server after the number of stations, their labels ending in the station's number. It is
// read back one value per line: the value ends at the line's first comma (a text written as
// stored is read as written, blanks before it too), and the line goes to the setting its label
// names, or, where the label is not one the program writes, to the setting after the line
// before it. So a line damaged, inserted or removed by hand costs no other line its value.

inline constexpr QLatin1StringView SettingsFileHeader{" #KORVALE.INI initialization file"};

enum class SettingsFileRead {
    Complete,
    EndedEarly,       // the later settings keep the values they had
    FirstPartFailed,  // the file ended within the first seven lines
};

// A station block whose labels name another station than the one it is read as, by the order
// the blocks stand in: a block copied or left after a removed one. The next write renumbers it.
struct RenumberedBlock {
    int firstLine = 0;
    int lastLine = 0;
    qint32 label = 0;    // the station its labels name
    qint32 station = 0;  // the station it is read as
};

// A line of a station block of a kind its block already holds, which is not read.
struct RepeatedStationLine {
    int line = 0;
    qint32 station = 0;  // the station its block is read as
    QString kind;        // what the line is: "exit relay"

    bool operator==(const RepeatedStationLine&) const = default;
};

// How the file ends when it ends before its last setting otherwise than an older version's file
// does, whose last line is whole, ended and labelled.
enum class SettingsFileEnd {
    Complete,      // the last setting's line, or an older version's last line
    CutInLine,     // the last line has neither its line end nor a label: its value is not used
    NoLineEnd,     // the last line is whole but has no line end: the file was cut after it
    UnknownLabel,  // the last line bears no label of this program's
};

// What a reading found besides the values, lines numbered from 1 (the header is line 1).
struct SettingsFileFindings {
    QList<int> unreadLines;    // values their settings cannot take, which keep their values
    QList<int> extraLines;     // lines that hold no setting of their own
    QList<RepeatedStationLine> repeatedLines;  // in file order
    QStringList missingLines;  // the labels of settings whose lines are missing before the file ends
    int countLine = 0;         // the station count's line when it is no count of the blocks read; -1 missing
    qint32 stationBlocks = 0;  // the blocks read then
    QList<RenumberedBlock> renumberedBlocks;
    bool endedEarly = false;   // the file ends before its last setting
    SettingsFileEnd end = SettingsFileEnd::Complete;
    int endLine = 0;           // the line that ends the file when `end` says it was cut
    QString cutSetting;        // the label of the setting of a line cut within, if it has one
    QStringList settingsAfter; // the labels of the settings after the line that ends a cut file
};

// Reads the lines of a settings file over the values already in place. A value is taken by
// the type of its setting: a number setting takes a number and nothing else, that fits it. A
// line that cannot be read (one with nothing on it, text for a number) keeps its setting as it
// was. The station blocks are those the labels of the station lines mark out, in the order
// they stand, whatever number the labels end in, each beginning at its name line (a name line
// whose labels repeat those of a block before, followed by lines that block holds, begins the
// next station; any other line of a kind its block holds repeats it and holds no setting of its
// own); a station count that disagrees with them is not used. Only a file without those labels
// has as many blocks as its count says. A last line without its line end and without a label,
// or with only the start of the label of its place, was cut off within it: its value is not
// used, as if the file ended before it.
SettingsFileRead ReadSettingsItems(const QString& text, Settings& settings, StagedSettings& staged,
                                   SettingsFileFindings* findings = nullptr);

// The file's text for these settings, every line ended by CR LF. Values are written as they
// stand: WriteSettingsFile first brings them into the form the file keeps.
QString SettingsFileText(const Settings& settings);

// Reads KORVALE.INI (found in any letter case) into the settings: the defaults, the file,
// then the corrections. A missing file, one that is no text, or one that ends within its first
// seven lines is reported with "Error opening <path>: <why>.  Will use default values", in a
// box and in OPERATION.TXT, and the defaults stay. A line that cannot be read costs its own
// setting alone: one message names the lines not used and the settings whose lines are
// missing, and the next write stores the settings as read.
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
