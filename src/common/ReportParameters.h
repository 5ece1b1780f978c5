#pragma once

#include <QString>
#include <QTime>

namespace korvale {

// The inputs of the next report, set by the report prompts or by the scheduler just before a
// report is written.
struct ReportParameters {
    QTime ReportStartTime{0, 0, 0};
    QTime ReportStopTime{23, 59, 59};
    QString ViewerBatchName;
};

}  // namespace korvale
