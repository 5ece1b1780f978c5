/*
 * Helpers shared by the report tests. MarchDay gives midnight UTC of a day, and RunToEnd runs a
 * report and fails the test if the run stops early. Other helpers read, copy and re-encode the
 * files under the shared-fixture folder of the reports test data. SharedFixtureLogForms builds the
 * four byte forms of the one log: the code-page bytes, tabs before the dates, and UTF-16 with a
 * byte-order mark, with and without the tabs.
 */
#include "ReportFixture.h"

#include "ProgramFolder.h"
#include "Utf16Text.h"
#include "platform/CodePage.h"

#include <QFile>

namespace korvale::test {

QDateTime MarchDay(int day)
{
    // With Qt::UTC the value does not move with the local time zone of the machine running the
    // tests.
    return QDateTime(QDate(2026, 3, day), QTime(0, 0), Qt::UTC);
}

ReportStatus RunToEnd(Program& program, const ReportToRun& report, ReportAudience audience)
{
    const std::optional<ReportStatus> status = RunReport(program, report, audience);
    if (!status) {
        ADD_FAILURE() << "the run of " << report.title.toStdString() << " was cut short";
        // After a non-fatal failure it returns a default status, so the test keeps running and can
        // report more.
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

std::vector<LogForm> SharedFixtureLogForms()
{
    const QByteArray plain = SharedFixtureLog();
    // The copy keeps plain unchanged; only dates in month 03 that follow a comma and a blank get
    // the tab.
    const QByteArray tabs = QByteArray(plain).replace(", 03-", ",\t03-");
    const auto utf16 = [](const QByteArray& bytes) {
        // The bytes are read in the code page, then written out again as UTF-16 little-endian
        // after the byte-order mark.
        return utf16LeMark() + encodeUtf16Le(decodeText(bytes, CodePage::Windows1252));
    };
    return {{"code page", plain}, {"tabs before the dates", tabs}, {"UTF-16", utf16(plain)},
            {"UTF-16, tabs before the dates", utf16(tabs)}};
}

::testing::AssertionResult CopySharedFixture(const ProgramFolder& folder, std::initializer_list<QString> names)
{
    for (const QString& name : names) {
        QFile file(QStringLiteral(KORVALE_REPORTS_TEST_DATA "shared-fixture/") + name);
        // The first unreadable name stops the copy, and the files written before it stay in the
        // folder.
        if (!file.open(QIODevice::ReadOnly))
            return ::testing::AssertionFailure() << "cannot read the shared " << name.toStdString();
        folder.write(name, file.readAll());
    }
    return ::testing::AssertionSuccess();
}

}  // namespace korvale::test
