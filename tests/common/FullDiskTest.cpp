// Writers of the shared files on a full disk (the file size limit stands in for it): each says
// why it failed, in the system's words, and leaves the file as it was.
#include "EmployeeBuilder.h"
#include "ProcessLimits.h"
#include "TestProgram.h"
#include "common/LogRepair.h"
#include "common/NamesFileWriter.h"
#include "common/TestLog.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

// A log of `count` test lines, a little over 100 bytes each.
QByteArray logLines(int count)
{
    QByteArray log;
    for (int i = 0; i < count; ++i) {
        // Minutes run from 10 upward, so each line keeps the same width while count stays under
        // 90. The 40 lines used below come to well over the 2048-byte limit.
        log += "Doe, Jane           , PRD-1234           , 03-15-2026, 08:" + QByteArray::number(10 + i)
               + ":00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5\r\n";
    }
    return log;
}

TEST(FullDisk, EveryWriterOfTheSharedFilesSaysWhy)
{
    // Each case names a writer, the shared file it changes, and a call that runs it on the test
    // program and returns its Outcome.
    const struct {
        const char* writer;
        const char* file;
        std::function<Outcome(test::TestProgram&)> write;
    } cases[] = {
        {"log append", "LOG.TXT",
         [](test::TestProgram& t) {
             return WriteLogLine(t.program.testLog(), LogLineKind::Test, t.program.employees[0], LoggedTest{},
                                 QStringLiteral("A01"), t.clock.now());
         }},
        {"log repair", "LOG.TXT", [](test::TestProgram& t) { return RepairLog(t.program.testLog()); }},
        {"drop of sent lines", "LOG.TXT", [](test::TestProgram& t) { return DropLogLines(t.program.testLog(), 1); }},
        {"names rewrite", "Names.txt",
         [](test::TestProgram& t) {
             return SaveNamesFile(
                 t.program.names(),
                 [](EmployeeTable& table) {
                     // The rewrite adds one employee, so the file written would differ from the
                     // one on disk.
                     return table.append(test::EmployeeBuilder().names("Roe", "Ann").id("QA-9").build());
                 },
                 [](const QString&) { return false; });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        test::TestProgram t;
        t.folder.write(QStringLiteral("LOG.TXT"), logLines(40));
        // Ten employees make the saved names file big enough to pass the size check made for each
        // case.
        for (int i = 0; i < 10; ++i) {
            t.program.employees.append(
                test::EmployeeBuilder().names("Doe", "Jane").id(QStringLiteral("PRD-%1").arg(i)).build());
        }
        // The names file is written before any limit is set, so both shared files exist before
        // each writer runs.
        ASSERT_TRUE(SaveNamesFile(t.program.names(), [](EmployeeTable&) { return true; },
                                  [](const QString&) { return true; })
                        .ok());
        // The content before the write, compared at the end to show that the failed write left the
        // file as it was.
        const QByteArray before = t.folder.read(QLatin1String(c.file));
        ASSERT_GT(before.size(), 2048);

        Outcome outcome;
        {
            // The limit is below the file's size and lasts only for this block, so the reads after
            // it are not limited.
            const test::FileSizeLimit full(2048);
            outcome = c.write(t);
        }
        EXPECT_FALSE(outcome.ok());
        ASSERT_FALSE(outcome.notices.isEmpty());
        // "File too large" is the system's text for a write past the file size limit; the last
        // notice must carry it.
        EXPECT_TRUE(outcome.notices.back().text.contains(QStringLiteral("File too large")))
            << qPrintable(outcome.notices.back().text);
        EXPECT_EQ(t.folder.read(QLatin1String(c.file)), before);
    }
}

}  // namespace
}  // namespace korvale
