// Files the program makes are readable by as many people as the umask allows, never more:
// reports and the filtered copy of the log (made as temporary files first) as much as the
// test log, the file of unrecorded tests, the operations file and the names file.
#include "EmployeeBuilder.h"
#include "ProcessLimits.h"
#include "TestProgram.h"
#include "common/NamesFileWriter.h"
#include "common/OperationsLog.h"
#include "common/TestLog.h"
#include "reports/EntireLog.h"
#include "reports/ReportFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(NewFileMode, EveryFileMadeUnderUmask077IsTheOwnersAlone)
{
    test::TestProgram t;
    t.program.settings.DisableStrapMask = 4;  // the log view is a filtered copy
    t.program.employees.append(test::EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").build());
    const auto writeLine = [&t] {
        WriteLogLine(t.program.testLog(), LogLineKind::Test, t.program.employees[0], LoggedTest{},
                     QStringLiteral("A01"), t.clock.now());
    };
    {
        const test::ScopedUmask ownerOnly(077);
        writeLine();
        ASSERT_TRUE(WriteFormattedLog(PrepareFormattedLog(t.program)).ok());
        {
            ReportFileWriter report(reportFilePair(t.program.files, ReportKind::Certification), CodePage::Windows1252);
            ASSERT_TRUE(report.openText() && report.writeLine(QStringLiteral("text")));
            ASSERT_TRUE(report.openCsv() && report.writeLine(QStringLiteral("1, 2")));
            ASSERT_TRUE(report.commit());
        }
        ASSERT_TRUE(AppendOperationsLog(t.program.operationsLog(), QStringLiteral("a message")));
        ASSERT_TRUE(SaveNamesFile(t.program.names(), [](EmployeeTable&) { return true; },
                                  [](const QString&) { return true; })
                        .ok());
        // A test the log cannot take goes to a file of its own.
        t.program.files.LogFilePath = QStringLiteral("/dev/full");
        writeLine();
    }

    const QFileInfoList files = QDir(t.folder.path()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList names;
    for (const QFileInfo& file : files) {
        names << file.fileName();
        EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << qPrintable(file.fileName());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("CERTIF.CSV"), QStringLiteral("CERTIF.TXT"),
                                  QStringLiteral("FormattedLog.TXT"), QStringLiteral("LOG.TXT"),
                                  QStringLiteral("Names.txt"), QStringLiteral("OPERATION.TXT"),
                                  QStringLiteral("UNRECORDED.TXT")}));
}

// Under the usual umask the reports stay readable by the other stations.
TEST(NewFileMode, ReportsAreReadableByAllUnderUmask022)
{
    test::TestProgram t;
    const test::ScopedUmask usual(022);
    ReportFileWriter report(reportFilePair(t.program.files, ReportKind::Certification), CodePage::Windows1252);
    ASSERT_TRUE(report.openText() && report.writeLine(QStringLiteral("text")));
    ASSERT_TRUE(report.commit());
    EXPECT_EQ(QFileInfo(t.program.files.CertifTxtPath).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

}  // namespace
}  // namespace korvale
