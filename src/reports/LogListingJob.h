#pragma once

#include "common/ReportParameters.h"
#include "platform/CodePage.h"
#include "platform/LocaleFormats.h"
#include "reports/ReportFiles.h"

#include <QDateTime>
#include <QString>

namespace korvale {

class Program;

// What the log listings (daily, individual, with exit times, occupancy) read, taken on the
// event loop before the listing is written, so that the writing can run on any thread and a
// scheduled run filling the parameters meanwhile changes nothing.
struct LogListingJob {
    ReportParameters parameters;
    QString companyName;
    QString testStationId;
    qint16 disableStrapMask = 0;
    bool use12HourFormat = false;
    bool logExitTime = false;    // exit lines are logged: the listings show exit times
    bool adminUnlocked = false;  // failures show the system's error detail
    QString logFilePath;
    ReportFilePair files;
    CodePage codePage = CodePage::Windows1252;
    LocaleFormats formats;
    QDateTime now;  // the moment of writing, shown in headings
};

LogListingJob PrepareLogListing(const Program& program, const ReportParameters& parameters, ReportKind kind);

// A date and time in whole seconds, for comparing log moments without fractions of a day.
qint64 WholeSeconds(QDate date, QTime time);

}  // namespace korvale
