#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QTime>

namespace korvale {

// A log line of printable ASCII taken apart and laid out in its own bytes, as LogLine reads
// and FillLine lays out the same line: the listings with exit times take a million lines of a
// long period, and decoding each into a dozen texts cost more than all the rest. ASCII is
// the same in every code page and in UTF-8, so the bytes are the text.
//
// Only what is plain is read here: any other line is left to LogLine, which also counts
// the lines it passes over.
class AsciiLogLine {
public:
    // False when the line holds a byte outside printable ASCII, holds no record, or its date
    // or time is not valid; the fields are then not to be used.
    bool read(QByteArrayView line, int currentYear);

    QByteArrayView lastName;
    QByteArrayView firstName;
    QByteArrayView workgroup;  // the ID field before its "-"; empty when it has none
    QByteArrayView id;
    QDate date;
    QTime time;
    bool exit = false;  // the wrist status holds "out", any letter case

    // The line as LogLine::FillLine lays it out, into `out` (its room is used again).
    // `shortDate` is the record's date in the locale's short form, in one byte a character.
    void fillLine(QByteArray& out, QByteArrayView shortDate) const;

private:
    QByteArrayView m_statuses[3];
    QByteArrayView m_readings[3];
    QByteArrayView m_station;
    QByteArrayView m_gmtTimeDiff;
    bool m_comFail = false;
};

// Appends `bytes` to `text`. Qt's own append goes through its general insertion, which costs
// more than the few bytes appended to a listing's line.
void AppendBytes(QByteArray& text, QByteArrayView bytes);

// Writes the time of day as the listings show it, "hh:mm:ss", at `at`, and returns the place
// after it.
char* PutTimeOfDay(char* at, QTime time);

}  // namespace korvale
