/*
 * Prints an employee's pass tag, either from a template file whose lines may carry a date or name
 * marker, or as a fixed built-in list of lines. PrintTestTag picks the kind from the TagType
 * setting. Both kinds hand their lines one at a time to LinePrinter, which opens the print job
 * with the first line, breaks pages and aborts the job on any failure. Template lines first pass
 * through FillTagTemplateLine, which drops comment lines and fills the first marker found.
 */
#include "station/ui/PassTag.h"

#include "common/EmployeeTable.h"
#include "common/MessageWindow.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/FolderLookup.h"
#include "platform/LocaleFormats.h"
#include "platform/SharedFile.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace korvale {

namespace {

const QLatin1StringView DateMarker{"---date---"};
const QLatin1StringView NameMarker{"---name---"};

QString timeAndDate(const QDateTime& now, const LocaleFormats& formats)
{
    // Gives 24-hour time with seconds, a space, then the locale's short date, such as 14:05:09
    // followed by the day in short form.
    return now.time().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + formats.shortDate(now.date());
}

QString employeeName(const EmployeeRecord& employee)
{
    return employee.EmpFirstName + QLatin1Char(' ') + employee.EmpLastName;
}

// Prints text lines one below the other in the printer's current font. The job starts with
// the first line, so a tag without lines prints no empty page.
class LinePrinter {
public:
    explicit LinePrinter(QPrinter& printer)
        : m_printer(printer)
    {
    }
    // A LinePrinter that goes out of scope without end() drops its job.
    ~LinePrinter() { abort(); }

    bool print(const QString& line)
    {
        if (!m_painter.isActive()) {
            // After a job has begun and ended, the painter is inactive and m_started stays set, so
            // a later print fails instead of opening a second document.
            if (m_started || !m_painter.begin(&m_printer))
                return false;
            m_started = true;
            m_y = 0;
        }
        const QFontMetrics metrics = m_painter.fontMetrics();
        // A line that would run past the printable height starts a new page, but never the first
        // line of a page (m_y > 0), so a line taller than the page is still printed once.
        if (m_y > 0 && m_y + metrics.height() > m_printer.pageLayout().paintRectPixels(m_printer.resolution()).height()) {
            if (!m_printer.newPage())
                return false;
            m_y = 0;
        }
        m_painter.drawText(0, m_y + metrics.ascent(), line);
        m_y += metrics.lineSpacing();
        return true;
    }

    // Ends the document; a tag without lines has none to end.
    void end()
    {
        if (m_painter.isActive())
            m_painter.end();
    }

    // Drops a job that could not be finished, so it is neither printed half nor merged into
    // the next one.
    void abort()
    {
        if (!m_painter.isActive())
            return;
        m_printer.abort();
        m_painter.end();
    }

private:
    QPrinter& m_printer;
    QPainter m_painter;
    bool m_started = false;
    int m_y = 0;
};

bool printTemplateTag(Program& program, const EmployeeRecord& employee, QPrinter& printer)
{
    const QString& path = program.files.ZebraTemplatePath;
    const SharedFileRead file = readSharedFile(resolveFilePath(path), HandKeptFileBound);
    // An unreadable template prints nothing and shows a two-second message naming the path, with
    // the reason added when the read was refused.
    if (!file.bytes) {
        ShowMessage(program.messages(),
                    QStringLiteral("Error opening file") + path + (file.refused() ? QStringLiteral(": ") + file.error : QString()),
                    2);
        return false;
    }
    const QByteArray& bytes = *file.bytes;

    const QDateTime now = program.clock.now();
    LinePrinter lines(printer);
    // The template is decoded with the program's code page. Comment lines come back empty and are
    // skipped without ending the job.
    for (const QString& line : splitLines(decodeText(bytes, program.codePage()))) {
        const std::optional<QString> printed = FillTagTemplateLine(line, now, program.formats, employee);
        if (printed && !lines.print(*printed)) {
            lines.abort();
            ShowMessage(program.messages(), QStringLiteral("Error printing to Zebra printer"), 2);
            return false;
        }
    }
    lines.end();
    return true;
}

bool printBuiltInTag(Program& program, const EmployeeRecord& employee, QPrinter& printer)
{
    LinePrinter lines(printer);
    for (const QString& line : BuiltInTagLines(program.clock.now(), program.formats, employee)) {
        if (!lines.print(line)) {
            lines.abort();
            ShowMessage(program.messages(), QStringLiteral("Error printing the pass tag"), 2);
            return false;
        }
    }
    lines.end();
    return true;
}

}  // namespace

std::optional<QString> FillTagTemplateLine(const QString& line, const QDateTime& now, const LocaleFormats& formats,
                                           const EmployeeRecord& employee)
{
    // A ';' anywhere makes the whole line a comment. Otherwise the date marker wins over the name
    // marker, only its first occurrence is filled, and the text before it is trimmed: "Tested:
    // ---date---" prints as "Tested:" followed directly by the time and date, with no space.
    if (line.contains(QLatin1Char(';')))
        return std::nullopt;
    qsizetype marker = line.indexOf(DateMarker);
    if (marker >= 0)
        return line.left(marker).trimmed() + timeAndDate(now, formats) + line.mid(marker + DateMarker.size());
    marker = line.indexOf(NameMarker);
    if (marker >= 0)
        return line.left(marker).trimmed() + employeeName(employee) + line.mid(marker + NameMarker.size());
    return line;
}

QStringList BuiltInTagLines(const QDateTime& now, const LocaleFormats& formats, const EmployeeRecord& employee)
{
    // The two empty lines still advance the print position, leaving blank space below the name.
    return {QStringLiteral("ESD FOOTWEAR TEST"), QStringLiteral("   PASS"), timeAndDate(now, formats),
            employeeName(employee), QString(), QString()};
}

std::unique_ptr<QPrinter> DefaultTagPrinter()
{
    return std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter());
}

bool PrintTestTag(Program& program, const EmployeeRecord& employee, QPrinter& printer)
{
    switch (program.settings.TagType) {
    case TagKind::FromTemplate:
        return printTemplateTag(program, employee, printer);
    case TagKind::BuiltIn:
        return printBuiltInTag(program, employee, printer);
    // Any other TagType prints nothing and reports success.
    default:
        return true;
    }
}

}  // namespace korvale
