// Rewriting the names file: refusals, the change made again after another station's rewrite,
// the rotating backups, the encodings, and deleting an employee.
#include "common/NamesFileWriter.h"

#include "LockHoldingProcess.h"
#include "NamesTestData.h"
#include "TestProgram.h"
#include "Utf16Text.h"
#include "common/NamesFile.h"
#include "common/NamesListModel.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

using test::sampleEmployee;
using test::sampleEmployees;

// Builds a change that finds the first record whose ID matches exactly, sets its first name and
// returns true. It returns false when no record has the ID, and the writer then refuses to save,
// as AChangeThatCannotBeMadeAgainIsNotSaved shows.
EmployeeChange setFirstName(const QString& id, const QString& firstName)
{
    return [=](EmployeeTable& table) {
        for (EmployeeRecord& r : table.records()) {
            if (r.EmpId == id) {
                r.EmpFirstName = firstName;
                // The full name is rebuilt from the parts; without this step the record's full
                // name would still carry the old first name.
                r.rebuildFullName();
                return true;
            }
        }
        return false;
    };
}

// Builds a change that always succeeds and edits nothing. The write then only rewrites the table
// as it stands, which still runs the checks, the backups and the encoding.
EmployeeChange noChange()
{
    return [](EmployeeTable&) { return true; };
}

// Each test gets a fresh TestProgram. Its folder, fake clock and ui record every file, wait,
// message and question the writer produces, and `program` is a shorthand for `t.program`.
class NamesFileWriting : public ::testing::Test {
protected:
    // Names.txt holding `records`, read into the table.
    void startWith(const std::vector<EmployeeRecord>& records)
    {
        // Loading the file through ReadNamesFile, and not only writing it, puts the table in
        // memory that later changes are applied to.
        t.folder.write(QStringLiteral("Names.txt"), test::namesFileBytes(records));
        ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    }

    // Returns the raw bytes on disk, so tests can compare the encoding and the CRLF line ends
    // exactly.
    QByteArray names() const { return t.folder.read(QStringLiteral("Names.txt")); }

    // Reads the file with a second, separate program pointed at the same path, so the check sees
    // only what reached the disk and not this program's table. The work group is copied because
    // IDs read from the file depend on it (see
    // ARewriteKeepsEveryIdAndBadgeWhateverTheWorkGroupPrefix).
    std::vector<EmployeeRecord> readBack()
    {
        test::TestProgram other;
        other.program.files.NamesFilePath = program.files.NamesFilePath;
        other.program.settings.WorkGroupDefaultId = program.settings.WorkGroupDefaultId;
        EXPECT_TRUE(ReadNamesFile(other.program.names(), other.program.messages()));
        return other.program.employees.records();
    }

    test::TestProgram t;
    Program& program = t.program;
};

TEST_F(NamesFileWriting, TheFileHoldsTheCommentLinesAndOneLinePerEmployee)
{
    startWith(sampleEmployees(3));
    EmployeeRecord jane = sampleEmployee(3);
    ASSERT_TRUE(
        WriteNamesFile(program.names(), program.messages(), [&](EmployeeTable& table) { return table.append(jane); }));

    // sampleEmployees(n) starts with the same records as sampleEmployees(n - 1), so appending
    // sampleEmployee(3) to three gives exactly the four-record file.
    std::vector<EmployeeRecord> expected = sampleEmployees(4);
    EXPECT_EQ(names(), test::namesFileBytes(expected));
    EXPECT_TRUE(names().startsWith(QByteArray(NamesFileCommentLine1.data()) + "\r\n" + NamesFileCommentLine2.data()
                                   + "\r\n"));
    // After a rewrite the selection is back at the first employee, and the list model shows one
    // row per record.
    EXPECT_EQ(program.employees.CurrentEmployee, 0);
    EXPECT_EQ(program.nameList.employeeRows(), 4);
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, expected);
}

TEST_F(NamesFileWriting, ALargeTableIsWrittenInTableOrder)
{
    startWith(sampleEmployees(3));
    // 4321 records replace the table, so the file must follow the appended order exactly and not
    // any sorted order.
    std::vector<EmployeeRecord> expected = sampleEmployees(4321);
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(), [&](EmployeeTable& table) {
        table.clear();
        for (const EmployeeRecord& r : expected)
            table.append(r);
        return true;
    }));
    EXPECT_EQ(names(), test::namesFileBytes(expected));
}

TEST_F(NamesFileWriting, WhatWouldBreakALineIsWrittenAsBlanksAndNotedOnce)
{
    startWith(sampleEmployees(3));
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(), [](EmployeeTable& table) {
        // Only records 0 and 2 get control characters, a DEL and a Unicode line separator; record
        // 1 stays clean as a control.
        for (const qint32 at : {0, 2}) {
            EmployeeRecord& r = table[at];
            r.EmpLastName += QStringLiteral("\vL");
            r.EmpFirstName += QStringLiteral("\tX\a");
            r.EmpId += QStringLiteral("\r\n9");
            r.EmpBadge += QStringLiteral("\x01" "7");
            r.EmpStatus = QStringLiteral("V\x1b");
            r.EmpCertType = QStringLiteral("2\x7f");
            r.EmpAttendance[5] = '\n';
            r.EmpPassword = QStringLiteral("p\u2028w");
            r.rebuildFullName();
        }
        return true;
    }));
    const QByteArray file = names();
    // 5 = two comment lines + three employee lines, so the CR LF put inside the ID of records 0
    // and 2 added no line.
    EXPECT_EQ(file.count("\r\n"), 5);
    // No byte below 0x20 other than CR or LF, and no DEL byte, may reach the file.
    for (const char c : file)
        EXPECT_FALSE((uchar(c) < 0x20 && c != '\r' && c != '\n') || uchar(c) == 0x7f) << file.toStdString();
    const std::vector<EmployeeRecord> back = readBack();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].EmpLastName, sampleEmployee(0).EmpLastName + QStringLiteral(" L"));
    EXPECT_EQ(back[0].EmpFirstName, sampleEmployee(0).EmpFirstName + QStringLiteral(" X"));
    EXPECT_EQ(back[0].EmpCertType, QStringLiteral("2"));
    EXPECT_EQ(back[0].EmpPassword, QStringLiteral("p w"));
    EXPECT_EQ(back[1], sampleEmployee(1));

    // OPERATION.TXT must hold exactly one note covering both damaged lines, naming the first of
    // them by its last name as written (with " L").
    const QByteArray operations = t.folder.read(QStringLiteral("OPERATION.TXT"));
    EXPECT_EQ(operations.count("characters that would break its lines or fields were written as blanks in 2 lines, "
                               "the first that of " + sampleEmployee(0).EmpLastName.toLatin1() + " L, "),
              1)
        << operations.toStdString();

    // A clean table is written without a note.
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    // After rereading, the table has nothing to blank, so the rewrite must leave OPERATION.TXT
    // byte for byte as it was.
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(), noChange()));
    EXPECT_EQ(t.folder.read(QStringLiteral("OPERATION.TXT")), operations);
}

TEST_F(NamesFileWriting, RefusalsLeaveTheFileAsItWas)
{
    startWith(sampleEmployees(2));
    const QByteArray before = names();

    // An empty table is never written; the change stays in memory.
    EXPECT_FALSE(WriteNamesFile(program.names(), program.messages(), [](EmployeeTable& table) {
        table.clear();
        return true;
    }));
    EXPECT_EQ(t.ui.messages.back().text,
              QStringLiteral("There are no names to write, please enter a user name in the setup user window"));
    // The ticks follow 4 × n + 1, here 4 × 5 + 1 = 21. The same formula turns the notice value 2
    // in WithoutAUserTheRewriteReturnsItsMessagesInOrderAndAsksNothing into 9 in
    // AChangeSurvivesAnotherStationsRewrite.
    EXPECT_EQ(t.ui.messages.back().ticks, 4 * 5 + 1);
    // The cleared table stays in memory after the refusal; the reread below restores the two
    // records.
    EXPECT_EQ(program.employees.EmployeeCount(), 0);
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));

    // A read-only file: no rewrite and no backup copy.
    QFile::setPermissions(t.folder.filePath(QStringLiteral("Names.txt")), QFileDevice::ReadOwner);
    // The change is applied in memory (record 1 becomes "Kept") before the read-only check
    // refuses. No NameModRot1 copy is made, and the file is unchanged.
    EXPECT_FALSE(WriteNamesFile(program.names(), program.messages(),
                                setFirstName(QStringLiteral("G1-1001"), QStringLiteral("Kept"))));
    EXPECT_EQ(t.ui.messages.back().text, QStringLiteral("The names.txt file is read only, so can not be modified."));
    EXPECT_EQ(program.employees[1].EmpFirstName, QStringLiteral("Kept"));
    EXPECT_FALSE(t.folder.exists(QStringLiteral("NameModRot1.txt")));
    EXPECT_EQ(names(), before);

    // A names folder that does not exist.
    program.settings.NamesDir = t.folder.filePath(QStringLiteral("gone/"));
    EXPECT_FALSE(WriteNamesFile(program.names(), program.messages(), noChange()));
    EXPECT_EQ(t.ui.messages.back().text, QStringLiteral("The names.txt file directory ") + program.settings.NamesDir
                                             + QStringLiteral(" can not be found.  Check the set directories window "
                                                              "or the startup icon start location."));
    EXPECT_EQ(names(), before);
}

// Another station rewriting the file, or a program that keeps it locked (a hung station, a
// backup tool): the rewrite waits its turn for a bounded time, then says so and keeps the file.
TEST_F(NamesFileWriting, AFileThatAnotherProgramKeepsLockedIsWaitedForABoundedTime)
{
    startWith(sampleEmployees(2));
    const QByteArray before = names();
    {
        // A separate process holds a lock on Names.txt until the end of this block.
        test::LockHoldingProcess holder(t.folder.filePath(QStringLiteral("Names.txt")));
        ASSERT_TRUE(holder.holdsLock());
        EXPECT_FALSE(WriteNamesFile(program.names(), program.messages(),
                                    setFirstName(QStringLiteral("G1-1001"), QStringLiteral("Waited"))));
        // With the fake clock, the writer tries 60 times 250 ms apart, 15 s in all, then gives up.
        EXPECT_EQ(t.clock.waited, 60 * 250ms);
        EXPECT_EQ(t.ui.messages.back().text,
                  QStringLiteral("The names file ") + program.files.NamesFilePath
                      + QStringLiteral(" is being written by another station or program, so it was not modified.  "
                                       "Please try again."));
        EXPECT_EQ(names(), before);
        // A write that gives up for the lock makes no rotating copy either.
        EXPECT_FALSE(t.folder.exists(QStringLiteral("NameModRot1.txt")));
    }
    // The clock is reset so the next check shows that, once the lock is gone, the write succeeds
    // without any wait.
    t.clock.waited = 0ms;
    EXPECT_TRUE(WriteNamesFile(program.names(), program.messages(),
                               setFirstName(QStringLiteral("G1-1001"), QStringLiteral("Later"))));
    EXPECT_EQ(t.clock.waited, 0ms);
    EXPECT_EQ(readBack()[1].EmpFirstName, QStringLiteral("Later"));
}

TEST_F(NamesFileWriting, AMissingFileIsCreatedOnlyWhenTheUserAgrees)
{
    // An empty names folder is a folder: the first Names.txt can be made in it.
    ASSERT_TRUE(QDir(t.folder.path()).mkdir(QStringLiteral("names")));
    // Both the folder setting and the file path must point into the new empty subfolder, or the
    // writer would look elsewhere.
    program.settings.NamesDir = t.folder.filePath(QStringLiteral("names/"));
    program.files.NamesFilePath = program.settings.NamesDir + QStringLiteral("Names.txt");
    // One employee is put in memory so the write is not refused as an empty table.
    program.employees.append(sampleEmployee(1));

    // Answers are used in order: No for the first write, which then fails and creates nothing, and
    // Yes for the second, which creates the file.
    t.ui.boxAnswers = {BoxAnswer::No, BoxAnswer::Yes};
    EXPECT_FALSE(WriteNamesFile(program.names(), program.messages(), noChange()));
    EXPECT_FALSE(QFile::exists(program.files.NamesFilePath));
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(), noChange()));
    // One question per attempt, two in all, each with Yes and No buttons.
    ASSERT_EQ(t.ui.boxes.size(), 2u);
    EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral("The names file ") + program.files.NamesFilePath
                                      + QStringLiteral(" could not be found, so will create a new one.  Is this OK?"));
    EXPECT_EQ(t.ui.boxes[0].buttons, BoxButtons::YesNo);
    EXPECT_TRUE(QFile::exists(program.files.NamesFilePath));
    // A file that did not exist before has nothing to back up, so no NameModRot1 is made.
    EXPECT_FALSE(QFile::exists(program.settings.NamesDir + QStringLiteral("NameModRot1.txt")));
}

TEST_F(NamesFileWriting, AChangeSurvivesAnotherStationsRewrite)
{
    startWith(sampleEmployees(3));
    // Another station adds an employee and renames one since this station read the file.
    std::vector<EmployeeRecord> theirs = sampleEmployees(4);
    // The other station renamed record 0 and added a fourth record, behind this station's back.
    theirs[0].EmpFirstName = QStringLiteral("Theirs");
    theirs[0].rebuildFullName();
    ASSERT_TRUE(replaceFileAtomically(program.files.NamesFilePath, test::namesFileBytes(theirs)));

    // G2-1002 is sampleEmployee(2). The writer sees that the file changed, rereads it, and applies
    // this change again to the records it read.
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(),
                               setFirstName(QStringLiteral("G2-1002"), QStringLiteral("Mine"))));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text,
              QStringLiteral("The names.txt file has been modified, so will reread it before rewriting it."));
    // The notice that the file is reread is shown once, with 4 × 2 + 1 = 9 ticks.
    EXPECT_EQ(t.ui.messages[0].ticks, 4 * 2 + 1);

    // Only record 2 differs from the other station's file, so their rename and their added record
    // both survive.
    std::vector<EmployeeRecord> expected = theirs;
    expected[2].EmpFirstName = QStringLiteral("Mine");
    expected[2].rebuildFullName();
    const std::vector<EmployeeRecord> onDisk = readBack();
    ASSERT_EQ(onDisk.size(), expected.size());
    for (size_t i = 0; i < onDisk.size(); ++i)
        test::expectSameEmployee(onDisk[i], expected[i]);
    // The copy before the rewrite is the other station's file.
    EXPECT_EQ(t.folder.read(QStringLiteral("NameModRot1.txt")), test::namesFileBytes(theirs));
}

TEST_F(NamesFileWriting, AChangeThatCannotBeMadeAgainIsNotSaved)
{
    startWith(sampleEmployees(3));
    std::vector<EmployeeRecord> theirs = sampleEmployees(3);
    // G1-1001 exists only at position 1, so the change cannot find it in their file and returns
    // false.
    theirs.erase(theirs.begin() + 1);  // they deleted the employee this station changes
    const QByteArray theirBytes = test::namesFileBytes(theirs);
    ASSERT_TRUE(replaceFileAtomically(program.files.NamesFilePath, theirBytes));

    EXPECT_FALSE(WriteNamesFile(program.names(), program.messages(),
                                setFirstName(QStringLiteral("G1-1001"), QStringLiteral("Mine"))));
    EXPECT_EQ(t.ui.messages.back().text,
              QStringLiteral("The names.txt file has been modified, and the change could not be made to the names "
                             "read from it, so it was not saved."));
    EXPECT_EQ(names(), theirBytes);
    // The refused save still leaves the table in memory as the other station's file, which was
    // reread.
    test::expectSameTable(program.employees, theirs);
}

TEST_F(NamesFileWriting, AChangedFileThatCannotBeReadIsNotWrittenOver)
{
    startWith(sampleEmployees(2));
    // The appended line is one the reader rejects, so the reread before the rewrite fails.
    const QByteArray theirs = test::namesFileBytes(sampleEmployees(2)) + "Doe, Jane, 1-2, 1e99\r\n";
    ASSERT_TRUE(replaceFileAtomically(program.files.NamesFilePath, theirs));

    EXPECT_FALSE(WriteNamesFile(program.names(), program.messages(),
                                setFirstName(QStringLiteral("G1-1001"), QStringLiteral("Mine"))));
    // Two messages: first the notice that the file changed, then the read error.
    ASSERT_EQ(t.ui.messages.size(), 2u);
    EXPECT_TRUE(t.ui.messages[1].text.startsWith(QStringLiteral("Error reading Names.txt . ")));
    EXPECT_EQ(names(), theirs);
    // Since the reread failed, the table in memory keeps this station's change and is not
    // replaced.
    EXPECT_EQ(program.employees[1].EmpFirstName, QStringLiteral("Mine"));  // kept in memory
}

TEST_F(NamesFileWriting, WithoutAUserTheRewriteReturnsItsMessagesInOrderAndAsksNothing)
{
    startWith(sampleEmployees(3));
    std::vector<EmployeeRecord> theirs = sampleEmployees(3);
    theirs.erase(theirs.begin() + 1);
    ASSERT_TRUE(replaceFileAtomically(program.files.NamesFilePath, test::namesFileBytes(theirs)));
    t.ui.messages.clear();

    // SaveNamesFile takes a question callback instead of a ui. It returns the result and the
    // notices, each with its number, in the order they arose.
    const Outcome changed =
        SaveNamesFile(program.names(), setFirstName(QStringLiteral("G1-1001"), QStringLiteral("Mine")),
                      [](const QString&) { return true; });
    EXPECT_EQ(changed.kind, Outcome::Kind::Failed);
    const QList<Notice> expected{
        {QStringLiteral("The names.txt file has been modified, so will reread it before rewriting it."), 2},
        {QStringLiteral("The names.txt file has been modified, and the change could not be made to the names read "
                        "from it, so it was not saved."),
         5},
    };
    EXPECT_EQ(changed.notices, expected);

    // A missing file that may not be made: nothing is asked of the user, nothing is said.
    QFile::remove(t.folder.filePath(QStringLiteral("Names.txt")));
    QString asked;
    const Outcome missing = SaveNamesFile(program.names(), noChange(), [&asked](const QString& question) {
        asked = question;
        return false;
    });
    EXPECT_EQ(missing.kind, Outcome::Kind::Failed);
    // Turning down creation fails without any notice, yet the callback was asked the same question
    // WriteNamesFile puts in a box.
    EXPECT_TRUE(missing.notices.isEmpty());
    EXPECT_TRUE(asked.endsWith(QStringLiteral(" could not be found, so will create a new one.  Is this OK?")));
    EXPECT_FALSE(t.folder.exists(QStringLiteral("Names.txt")));

    // Neither call showed a message or box on the ui: everything came back in the Outcome.
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_TRUE(t.ui.boxes.empty());
}

TEST_F(NamesFileWriting, FiveRewritesAreKeptInRotation)
{
    startWith(sampleEmployees(1));
    // versions[k] is the file after the k-th rewrite; versions[0] is the starting file.
    std::vector<QByteArray> versions{names()};
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(),
                                   setFirstName(QStringLiteral("G0-1000"), QStringLiteral("V%1").arg(i))));
        ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
        versions.push_back(names());
        if (i == 5) {
            // After five rewrites, the copy taken before the first one has reached slot 5.
            EXPECT_EQ(t.folder.read(QStringLiteral("NameModRot5.txt")), versions[0]);
            // A copy missing in the middle of the chain is skipped; the others still move.
            QFile::remove(t.folder.filePath(QStringLiteral("NameModRot3.txt")));
        }
    }
    // After the sixth rewrite: 1 is the file before it, and the oldest copy has gone.
    EXPECT_EQ(t.folder.read(QStringLiteral("NameModRot1.txt")), versions[5]);
    EXPECT_EQ(t.folder.read(QStringLiteral("NameModRot2.txt")), versions[4]);
    EXPECT_EQ(t.folder.read(QStringLiteral("NameModRot3.txt")), versions[3]);
    EXPECT_FALSE(t.folder.exists(QStringLiteral("NameModRot4.txt")));
    EXPECT_EQ(t.folder.read(QStringLiteral("NameModRot5.txt")), versions[1]);
    EXPECT_FALSE(t.folder.exists(QStringLiteral("NameModRot6.txt")));
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(NamesFileWriting, BackupsRotateThroughSevenCopies)
{
    startWith(sampleEmployees(1));
    // A copy left by a station that spells the names in capitals takes part.
    t.folder.write(QStringLiteral("NAMEBAKROT7.TXT"), "oldest");
    t.folder.write(QStringLiteral("namebakrot1.txt"), "previous");
    BackupNamesFile(program.names(), program.messages());
    EXPECT_EQ(t.folder.read(QStringLiteral("NameBakRot1.txt")), names());
    EXPECT_EQ(t.folder.read(QStringLiteral("NameBakRot2.txt")), "previous");
    EXPECT_FALSE(t.folder.exists(QStringLiteral("NAMEBAKROT7.TXT")));
    EXPECT_FALSE(t.folder.exists(QStringLiteral("namebakrot1.txt")));
    for (int i = 0; i < 5; ++i)
        BackupNamesFile(program.names(), program.messages());
    // Five more backups move "previous" from slot 2 to slot 7.
    EXPECT_EQ(t.folder.read(QStringLiteral("NameBakRot7.txt")), "previous");
    BackupNamesFile(program.names(), program.messages());
    // One more backup pushes "previous" out; slot 7 now holds a copy of the file, and no eighth
    // slot is made.
    EXPECT_EQ(t.folder.read(QStringLiteral("NameBakRot7.txt")), names());
    EXPECT_FALSE(t.folder.exists(QStringLiteral("NameBakRot8.txt")));
    // The backup rotation is separate from the NameModRot copies kept by rewrites.
    EXPECT_FALSE(t.folder.exists(QStringLiteral("NameModRot1.txt")));
}

TEST_F(NamesFileWriting, ABackupThatKeepsFailingIsReportedAndTheRewriteGoesOn)
{
    startWith(sampleEmployees(2));
    // The oldest copy cannot be deleted: it is a folder.
    ASSERT_TRUE(QDir(t.folder.path()).mkpath(QStringLiteral("NameModRot5.txt/inside")));
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(),
                               setFirstName(QStringLiteral("G1-1001"), QStringLiteral("Saved"))));
    // The rotation tries 16 times, one second apart on the fake clock, before giving up.
    EXPECT_EQ(t.clock.waited, 16 * 1000ms);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.startsWith(QStringLiteral("Could not back up ") + program.files.NamesFilePath
                                                 + QStringLiteral(" because ")));
    // The failure is reported once, no copy reaches slot 1, and the rewrite still saves the
    // change.
    EXPECT_FALSE(t.folder.exists(QStringLiteral("NameModRot1.txt")));
    EXPECT_EQ(readBack()[1].EmpFirstName, QStringLiteral("Saved"));
}

TEST_F(NamesFileWriting, TheEncodingFollowsTheUnicodeSettingAndTheLanguage)
{
    EmployeeRecord r = sampleEmployee(1);
    r.EmpLastName = QStringLiteral("\u0141ukasiewicz");
    r.rebuildFullName();
    startWith(sampleEmployees(1));

    program.settings.UnicodeOutput = FlagTrue;
    ASSERT_TRUE(
        WriteNamesFile(program.names(), program.messages(), [&](EmployeeTable& table) { return table.append(r); }));
    // The expected text is built from the same comment lines, line end and line formatter the
    // writer uses, so only the encoding is under test.
    QString text = QString(NamesFileCommentLine1) + LineEnd + NamesFileCommentLine2 + LineEnd
                   + FormatNamesLine(sampleEmployee(0)) + LineEnd + FormatNamesLine(r) + LineEnd;
    // With Unicode output on, the file is a UTF-16 little-endian byte order mark followed by the
    // text in UTF-16 LE.
    EXPECT_EQ(names(), utf16LeMark() + test::encodeUtf16Le(text));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    EXPECT_EQ(program.employees[1].EmpLastName, r.EmpLastName);

    // Polish stations write their code page.
    program.settings.UnicodeOutput = FlagFalse;
    // With Unicode output off, this language offset selects Windows-1250, where Ł is the byte
    // 0xA3.
    program.language.LanguageOffset = 500;
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(), noChange()));
    EXPECT_EQ(names(), encodeText(text, CodePage::Windows1250));
    EXPECT_TRUE(names().contains("\xA3ukasiewicz"));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    EXPECT_EQ(program.employees[1].EmpLastName, r.EmpLastName);
}

// The rewrite writes only what the names reader takes: a line past the line bound of a names
// file, as a long name makes it once it is written two bytes a character, is refused with the
// employee's name, and the file stays as the reader took it.
TEST_F(NamesFileWriting, ALineTheReaderWouldNotTakeIsNotWritten)
{
    startWith(sampleEmployees(2));
    // A name of 3/5 of the line bound in characters fits as single bytes, but in UTF-16 it becomes
    // at least 6/5 of the bound in bytes.
    const QString longName(qsizetype(TextLineBytes * 3 / 5), QLatin1Char('L'));
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(), [&](EmployeeTable& table) {
        table[1].EmpLastName = longName;
        table[1].rebuildFullName();
        return true;
    }));
    // The long line written as single bytes is read back whole, so the name itself is within
    // bounds.
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    EXPECT_EQ(program.employees[1].EmpLastName, longName);
    const QByteArray before = names();

    program.settings.UnicodeOutput = FlagTrue;
    // Turning Unicode on makes the same table too long for the reader, so the write is refused and
    // names the employee.
    EXPECT_FALSE(WriteNamesFile(program.names(), program.messages(), noChange()));
    const QString told = t.ui.messages.back().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Error writing to Names.txt. The line of ") + longName));
    EXPECT_TRUE(told.endsWith(QStringLiteral(" would be longer than the names file's reader takes.")));
    EXPECT_EQ(names(), before);
    EXPECT_TRUE(ReadNamesFile(program.names(), program.messages()));
}

TEST_F(NamesFileWriting, ARewriteKeepsEveryIdAndBadgeWhateverTheWorkGroupPrefix)
{
    // The file has one comment line, then four records whose IDs carry no work group prefix. "Poe"
    // has "88 88" before the colon and "9 988" after it, and "Loe" carries its own "QA-" prefix.
    const QByteArray lines = QByteArray(NamesFileCommentLine1.data()) + "\r\n"
                             + "Doe, Jane, 12345\r\nRoe, Joe, 67890\r\nPoe, Al, 88 88:9 988\r\nLoe, Ed, QA-1 2\r\n";
    const struct {
        const char* workGroup;
        const char* ids[4];
    } cases[] = {
        {"PRD", {"PRD-12345", "PRD-67890", "PRD-8888", "QA-12"}},
        {"A:B", {"AB-12345", "AB-67890", "AB-8888", "QA-12"}},
        {" A B ", {"AB-12345", "AB-67890", "AB-8888", "QA-12"}},
        {"-X", {"X-12345", "X-67890", "X-8888", "QA-12"}},
    };
    // The badge of Poe comes from the part after the colon with the blank dropped ("9 988" becomes
    // "9988"); for the others the badge is the ID digits.
    const char* badges[] = {"12345", "67890", "9988", "12"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.workGroup);
        program.settings.WorkGroupDefaultId = QString::fromLatin1(c.workGroup);
        t.folder.write(QStringLiteral("Names.txt"), lines);
        ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
        ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(), noChange()));
        const std::vector<EmployeeRecord> onDisk = readBack();
        ASSERT_EQ(onDisk.size(), 4u);
        for (size_t i = 0; i < onDisk.size(); ++i) {
            // The table in memory and the rewritten file both carry the prefixed IDs, so the
            // rewrite keeps them unchanged.
            EXPECT_EQ(program.employees[qint32(i)].EmpId, QString::fromLatin1(c.ids[i]));
            EXPECT_EQ(onDisk[i].EmpId, QString::fromLatin1(c.ids[i]));
            EXPECT_EQ(onDisk[i].EmpBadge, QString::fromLatin1(badges[i]));
        }
    }
}

TEST_F(NamesFileWriting, DeletingAnEmployeeMovesTheOthersUpAndRewritesTheFile)
{
    startWith(sampleEmployees(5));
    // A selection past the deleted row shows how deletion resets it.
    program.employees.CurrentEmployee = 4;
    DeleteEmployee(program.names(), program.messages(), program.employees[2], 2);
    std::vector<EmployeeRecord> expected = sampleEmployees(5);
    expected.erase(expected.begin() + 2);
    test::expectSameTable(program.employees, expected);  // the update flag of the one at 3 included
    // After the deletion the selection is back at the first employee.
    EXPECT_EQ(program.employees.CurrentEmployee, 0);
    const std::vector<EmployeeRecord> onDisk = readBack();
    ASSERT_EQ(onDisk.size(), expected.size());
    for (size_t i = 0; i < onDisk.size(); ++i)
        test::expectSameEmployee(onDisk[i], expected[i]);
}

TEST_F(NamesFileWriting, DeletingFindsTheEmployeeAgainAfterAnotherStationsRewrite)
{
    startWith(sampleEmployees(4));
    std::vector<EmployeeRecord> theirs = sampleEmployees(4);
    // Inserting sampleEmployee(9) at the front moves every record down one place in the file.
    theirs.insert(theirs.begin(), sampleEmployee(9));  // everyone moved down one place
    ASSERT_TRUE(replaceFileAtomically(program.files.NamesFilePath, test::namesFileBytes(theirs)));

    // sampleEmployee(1), now at position 2 in the file.
    DeleteEmployee(program.names(), program.messages(), program.employees[1], 1);
    theirs.erase(theirs.begin() + 2);
    test::expectSameTable(program.employees, theirs);
}

TEST_F(NamesFileWriting, DeletingTheLastEmployeeKeepsTheFile)
{
    startWith(sampleEmployees(1));
    const QByteArray before = names();
    // Deleting the only employee empties the table and clears the selection to -1. An empty table
    // is never written, so the file keeps the record.
    DeleteEmployee(program.names(), program.messages(), program.employees[0], 0);
    EXPECT_EQ(program.employees.EmployeeCount(), 0);
    EXPECT_EQ(program.employees.CurrentEmployee, -1);
    EXPECT_EQ(names(), before);

    // When the rewrite fails the deletion stays in memory and the selection stays in range.
    startWith(sampleEmployees(3));
    QFile::setPermissions(program.files.NamesFilePath, QFileDevice::ReadOwner);
    program.employees.CurrentEmployee = 2;
    // The deletion happens in memory even though the read-only file refuses the rewrite. The
    // selection at 2 is brought back to 1, the last of the two rows left.
    DeleteEmployee(program.names(), program.messages(), program.employees[0], 0);
    EXPECT_EQ(program.employees.EmployeeCount(), 2);
    EXPECT_EQ(program.employees.CurrentEmployee, 1);
}

TEST_F(NamesFileWriting, EventsDuringTheRewritesWaitsCannotStartAnother)
{
    startWith(sampleEmployees(3));
    // The backup rotation fails and waits between its tries; a timer fires meanwhile.
    ASSERT_TRUE(QDir(t.folder.path()).mkpath(QStringLiteral("NameModRot5.txt/inside")));
    std::vector<bool> nested;
    QTimer::singleShot(0, [&] {
        // A write, a read and a reread started from inside the outer rewrite's waits must each be
        // turned away; both calls that report a result return false.
        nested.push_back(WriteNamesFile(program.names(), program.messages(),
                                        setFirstName(QStringLiteral("G0-1000"), QStringLiteral("Nested"))));
        nested.push_back(ReadNamesFile(program.names(), program.messages()));
        ReReadNamesFileIfNeeded(program.names(), program.messages());
    });
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(),
                               setFirstName(QStringLiteral("G1-1001"), QStringLiteral("Outer"))));
    EXPECT_EQ(nested, (std::vector<bool>{false, false}));
    const std::vector<EmployeeRecord> onDisk = readBack();
    // Record 0 keeps its first name First0, so the nested change never reached the disk, while the
    // outer change did.
    EXPECT_EQ(onDisk[0].EmpFirstName, QStringLiteral("First0"));
    EXPECT_EQ(onDisk[1].EmpFirstName, QStringLiteral("Outer"));
}

}  // namespace
}  // namespace korvale
