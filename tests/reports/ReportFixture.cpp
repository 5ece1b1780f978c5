#include "ReportFixture.h"

#include "ProgramFolder.h"

#include <QFile>

namespace korvale::test {

QDateTime MarchDay(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(0, 0), Qt::UTC);
}

ReportStatus RunToEnd(Program& program, const ReportToRun& report, ReportAudience audience)
{
    const std::optional<ReportStatus> status = RunReport(program, report, audience);
    if (!status) {
        ADD_FAILURE() << "the run of " << report.title.toStdString() << " was cut short";
        return {};
    }
    return *status;
}

QByteArray SharedFixtureFile(const QString& name)
{
    QFile file(QStringLiteral(KORVALE_REPORTS_TEST_DATA "shared-fixture/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray SharedFixtureLog()
{
    return SharedFixtureFile(LogTxt);
}

::testing::AssertionResult CopySharedFixture(const ProgramFolder& folder, std::initializer_list<QString> names)
{
    for (const QString& name : names) {
        QFile file(QStringLiteral(KORVALE_REPORTS_TEST_DATA "shared-fixture/") + name);
        if (!file.open(QIODevice::ReadOnly))
            return ::testing::AssertionFailure() << "cannot read the shared " << name.toStdString();
        folder.write(name, file.readAll());
    }
    return ::testing::AssertionSuccess();
}

}  // namespace korvale::test
