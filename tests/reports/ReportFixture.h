#pragma once

#include "CaseFolders.h"
#include "reports/ReportRun.h"

#include <QByteArray>
#include <QDateTime>
#include <QLatin1StringView>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace korvale::test {

class ProgramFolder;

inline const QString LogTxt = QStringLiteral("LOG.TXT");
inline const QString NamesTxt = QStringLiteral("NAMES.TXT");

// Midnight, UTC, of a day of March 2026, the month of the shared fixture.
QDateTime MarchDay(int day);

// A file of the names file and test log shared by the report cases, or nothing when it
// cannot be read.
QByteArray SharedFixtureFile(const QString& name);

// The test log shared by the report cases: exits, communication failures, a blank and a
// cut-short line, two work groups with the same ID number, a night across midnight.
QByteArray SharedFixtureLog();

// The shared test log in each form the stations may write it, every form to give the same
// listings: in the code page as it stands, with a tab for the blank before every date (a line
// the listings' fast road leaves to the general one), and in UTF-16, with and without the tabs.
struct LogForm {
    const char* name;
    QByteArray bytes;
};
std::vector<LogForm> SharedFixtureLogForms();

// Writes the named files of the shared fixture into the program folder.
::testing::AssertionResult CopySharedFixture(const ProgramFolder& folder, std::initializer_list<QString> names);

// Runs a report on the road of the Reports commands and the scheduler (RunReport) and returns
// how it went; a run cut short fails the test.
ReportStatus RunToEnd(Program& program, const ReportToRun& report, ReportAudience audience = ReportAudience::User);

// Calls `run(c, folder)` for each case with the case folder of its name under the report's
// test data, once the folders are known to be exactly the cases. A fatal failure ends the loop.
template <class Case, std::size_t N, class Run>
void ForEachCaseFolder(const char* report, const Case (&cases)[N], Run run)
{
    const std::vector<FolderCase> folders =
        CaseFolders(QStringLiteral(KORVALE_REPORTS_TEST_DATA) + QLatin1StringView(report));
    ASSERT_EQ(folders.size(), N);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto folder = std::find_if(folders.begin(), folders.end(),
                                         [&](const FolderCase& f) { return f.name == QLatin1StringView(c.folder); });
        ASSERT_NE(folder, folders.end());
        run(c, *folder);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

}  // namespace korvale::test
