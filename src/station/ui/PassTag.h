#pragma once

#include "station/TestRun.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;

namespace korvale {

class LocaleFormats;
class Program;
struct EmployeeRecord;

// The printed form of one template line: none for a comment (a line holding ";"), else the
// line with its first "---date---" or "---name---" filled in.
std::optional<QString> FillTagTemplateLine(const QString& line, const QDateTime& now, const LocaleFormats& formats,
                                           const EmployeeRecord& employee);

// The six lines of the built-in tag.
QStringList BuiltInTagLines(const QDateTime& now, const LocaleFormats& formats, const EmployeeRecord& employee);

// The station's current printer.
std::unique_ptr<QPrinter> DefaultTagPrinter();

// Prints the pass tag of `employee` on `printer` as TagType asks. A failure ends the job
// (nothing half-printed stays queued) and is reported; it never touches the test result.
// False when something went wrong.
bool PrintTestTag(Program& program, const EmployeeRecord& employee, QPrinter& printer);

}  // namespace korvale
