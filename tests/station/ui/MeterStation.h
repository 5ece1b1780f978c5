#pragma once

#include "EmployeeBuilder.h"
#include "FakeSerialPort.h"
#include "TestProgram.h"
#include "TimerEvents.h"
#include "common/EmployeeTable.h"
#include "platform/CodePage.h"
#include "platform/FolderLookup.h"
#include "station/ui/Admission.h"
#include "station/ui/MeterPort.h"
#include "station/ui/PressForm.h"
#include "station/ui/RS232Form.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPrinter>
#include <QTimer>

#include <memory>

namespace korvale::test {

// The meter side of a station in its own program folder, on a fake meter port, with Jane
// Doe (both straps required, the meter's limits) selected. Beeps are counted and pass tags
// print to PDF files in the folder.
class MeterStation {
public:
    MeterStation()
    {
        auto fake = std::make_unique<FakeSerialPort>(t.clock);
        port = fake.get();
        meter = std::make_unique<MeterPort>(t.program, std::move(fake));
        meter->hooks.beep = [this] { ++beeps; };
        meter->hooks.tagPrinter = [this] {
            auto printer = std::make_unique<QPrinter>();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(t.folder.filePath(QStringLiteral("tag%1.pdf").arg(++tagJobs)));
            return printer;
        };
        t.program.settings.TestStationId.clear();
        addEmployee(QStringLiteral("Doe"), QStringLiteral("Jane"), QStringLiteral("PRD-1234"), QStringLiteral("777"));
        t.program.employees.CurrentEmployee = 0;
    }

    MeterStation(const MeterStation&) = delete;
    MeterStation& operator=(const MeterStation&) = delete;

    ~MeterStation()
    {
        meter.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    EmployeeRecord& addEmployee(const QString& last, const QString& first, const QString& id, const QString& badge)
    {
        t.program.employees.append(EmployeeBuilder().names(last, first).id(id).badge(badge).build());
        return t.program.employees[t.program.employees.EmployeeCount() - 1];
    }

    EmployeeRecord& jane() { return t.program.employees[0]; }

    // Opens the test as an admitted employee's test is opened.
    RS232Form& startTest()
    {
        OpenTest(t.program, *meter);
        return *meter->testWindow();
    }

    // Runs the result pulse to its end as its timer would, the clock moving with it.
    void finishPulse()
    {
        finishResultPulse(*meter, t.clock);
    }

    QStringList logLines() const
    {
        QFile log(resolveFilePath(t.program.files.LogFilePath));
        return log.open(QIODevice::ReadOnly) ? splitLines(QString::fromLatin1(log.readAll())) : QStringList();
    }

    TestProgram t;
    FakeSerialPort* port = nullptr;
    std::unique_ptr<MeterPort> meter;
    int beeps = 0;
    int tagJobs = 0;
};

inline const QByteArray ExampleReply = "W=01.23M=OK, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M";

// The start of a log line of Jane Doe at the fake clock's time.
inline const QString JaneLineStart = QStringLiteral("Doe, Jane           , PRD-1234           , 03-15-2026, 08:30:05, ");

}  // namespace korvale::test
