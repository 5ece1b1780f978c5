#include "ReportFixture.h"

#include "ProgramFolder.h"

#include <QFile>

namespace korvale::test {

QDateTime MarchDay(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(0, 0), Qt::UTC);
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
