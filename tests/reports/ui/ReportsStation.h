#pragma once

// A station for the Reports menu commands: a small names file and test log, the viewer and
// the printer answered by the test.
#include "../../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "InstalledFont.h"
#include "ModalWindows.h"
#include "PdfPrinter.h"
#include "ProgramFolder.h"
#include "TestProgram.h"
#include "common/AdminGate.h"
#include "common/NamesFile.h"
#include "reports/ui/ReportsMenu.h"

#include <QFile>

namespace korvale::test {

inline EmployeeRecord employee(const char* last, const char* first, const char* id)
{
    return EmployeeBuilder().names(last, first).id(id).build();
}

// A log line of a test on a day of March 2026.
inline QByteArray logLine(const char* name, const char* id, int day, const char* statuses)
{
    return QStringLiteral("%1, %2, 03-%3-2026, 08:00:00, %4, 001.25, 002.50, 003.75\r\n")
        .arg(QString::fromLatin1(name).leftJustified(20), QString::fromLatin1(id).leftJustified(19))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(statuses))
        .toLatin1();
}

// An executable stand-in for another program: it notes what the file of its first argument
// holds in `<name>-seen.txt`, then its arguments, one a line, in `<name>-args.txt` beside
// itself, a file that appears whole; then it ends.
inline void writeStandIn(const ProgramFolder& folder, const QString& name)
{
    const QByteArray out = "\"$(dirname \"$0\")/" + name.toLatin1() + "-args\"";
    const QByteArray seen = "\"$(dirname \"$0\")/" + name.toLatin1() + "-seen.txt\"";
    folder.write(name, "#!/bin/sh\ncat \"$1\" > " + seen + "\nprintf '%s\\n' \"$@\" > " + out + ".tmp && mv " + out
                           + ".tmp " + out + ".txt\n");
    QFile::setPermissions(folder.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Sets PATH for the lifetime of the object.
class SearchPath {
public:
    explicit SearchPath(const QString& firstFolder)
        : m_previous(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(firstFolder) + ':' + m_previous);
    }
    ~SearchPath() { qputenv("PATH", m_previous); }

private:
    QByteArray m_previous;
};

// A station with Smith and Poe in work group A and Doe in B, who tested in March 2026, on
// the 20th of that month; no administrator password is set.
struct ReportsStation {
    ReportsStation()
    {
        writeNames(
            {employee("Smith", "John", "A-1234"), employee("Doe", "Jane", "B-7"), employee("Poe", "Ed", "A-99")});
        t.folder.write(QStringLiteral("LOG.TXT"), logLine("Smith, John", "A-1234", 2, "Wok, Lok, Rok")
                                                      + logLine("Doe, Jane", "B-7", 3, "Whi, Lok, Rok")
                                                      + logLine("Poe, Ed", "A-99", 4, "Wok, Lok, Rok"));
        t.clock.set(QDateTime(QDate(2026, 3, 20), QTime(14, 5, 9)));
        program.settings.CompanyName = QStringLiteral("Acme Widgets");
        program.settings.PrinterFontName = installedFont();
        program.settings.PrinterFontSize = 7.5f;
        StartAdminGate(program.adminSession());
    }

    // The names file and the employee table.
    void writeNames(const std::vector<EmployeeRecord>& employees)
    {
        t.folder.write(QStringLiteral("NAMES.TXT"), namesFileBytes(employees));
        EXPECT_TRUE(ReadNamesFile(program.names(), program.messages()));
    }

    // A text file as the viewer shows it, its lines ended by line feeds alone.
    QString asShown(const QString& name) const
    {
        return QString::fromLatin1(t.folder.read(name)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    // A file of `size` bytes in lines of the alphabet.
    QString writeFileOfSize(const QString& name, qint64 size) const
    {
        QByteArray bytes;
        while (bytes.size() < size)
            bytes += "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n";
        bytes.truncate(size);
        t.folder.write(name, bytes);
        return t.folder.filePath(name);
    }

    TestProgram t;
    Program& program = t.program;
    PdfPrinter printer;
    ReportsMenu menu{program, printer, nullptr};
    ModalWindows windows;
};

}  // namespace korvale::test
