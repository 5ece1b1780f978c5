// Moving an employee between the editor's boxes and the record: how a record is shown, what
// storing the boxes gives, what is refused, and when leaving a record has unsaved edits.
#include "admin/EmployeeEditor.h"

#include "../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "admin/LimitText.h"
#include "common/Settings.h"
#include "platform/LocaleFormats.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

// Dates in the boxes follow this US English locale, so Jane's leave start shows as 2/2/2026 and
// date notices quote today as 3/15/2026.
const LocaleFormats Formats{QLocale(QLocale::English, QLocale::UnitedStates)};
// A fixed today makes empty date boxes, and the today quoted in notices, the same on every run.
const QDate Today(2026, 3, 15);

EmployeeRecord jane()
{
    // Jane holds a value in the fields the editor shows: a wrist strap required but no foot strap,
    // a foot low limit of -1 that shows as DipSw, a leave range, a certification with 4 warnings
    // counted, and a password that storing unchanged boxes must keep.
    return test::EmployeeBuilder()
        .names("Doe", "Jane")
        .id("PRD-1234")
        .badge("777")
        .required(FlagTrue, FlagFalse)
        .wristLimits(0.75f, 10)
        .footLimits(-1, 35)
        .leave('V', QDate(2026, 2, 2), QDate(2026, 2, 6))
        .certified("2", QDate(2027, 6, 30), 4)
        .password("$pbkdf2-sha256$1000$c2FsdA==$aGFzaA==")
        .build();
}

// The boxes of Jane with `edit` made, stored into Jane's record.
EmployeeRecord stored(const std::function<void(EmployeeBoxes&)>& edit, Outcome* outcome = nullptr)
{
    // Runs the editor's path in order: show the record, let the case edit the boxes, read them
    // into an entry, check the entry against the record it will go into, then store it. Reading
    // and the check must both succeed, so only accepted input belongs in cases that use this.
    EmployeeRecord record = jane();
    EmployeeBoxes boxes = EmployeeRecordBoxes(record, Formats);
    edit(boxes);
    EmployeeEntry entry;
    const Outcome read = ReadEmployeeBoxes(boxes, Formats, Today, entry);
    EXPECT_TRUE(read.ok());
    EXPECT_TRUE(CheckEntryFits(entry, record).ok());
    StoreEmployeeEntry(record, entry);
    // Only the reading's outcome is handed back, since it carries the comma notices the cases
    // compare.
    if (outcome)
        *outcome = read;
    return record;
}

TEST(EmployeeEditor, ShowsTheIdSplitAndTheLimitCodes)
{
    struct Case {
        const char* id;
        float wristMin, wristMax, footMin, footMax;
        const char* group;
        const char* number;
        const char* boxes;  // wrist low, wrist high, foot low, foot high
    };
    // The ID splits at its first dash, so QA-12-7 shows QA and 12-7, and an ID without a dash has
    // an empty group. Zero and negative limits show DipSw. A wrist high above 1001 shows both high
    // boxes as Exempt whatever the foot limit. Exactly 1001 shows plain numbers, even beside a
    // foot high of 9999. The group eXe, written in that mixed case only, also shows both as
    // Exempt; EXE does not.
    const Case cases[] = {
        {"QA-12-7", 0.75f, 10, 0.5f, 100, "QA", "12-7", "0.75 10 0.5 100"},
        {"127", 0, -1, -3, 35, "", "127", "DipSw DipSw DipSw 35"},
        // Above 1001 at the wrist both high limits show exempt; 1001 itself is a number.
        {"PRD-1", 1, 9999, 1, 50, "PRD", "1", "1 Exempt 1 Exempt"},
        {"PRD-1", 1, 1001, 1, 9999, "PRD", "1", "1 1001 1 9999"},
        // The exempt work group, written as the stations write it.
        {"eXe-5", 1, 10, 1, 20, "eXe", "5", "1 Exempt 1 Exempt"},
        {"EXE-5", 1, 10, 1, 20, "EXE", "5", "1 10 1 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EmployeeRecord r = jane();
        r.EmpId = QString::fromLatin1(c.id);
        r.EmpWristMin = c.wristMin;
        r.EmpWristMax = c.wristMax;
        r.EmpFootMin = c.footMin;
        r.EmpFootMax = c.footMax;
        const EmployeeBoxes b = EmployeeRecordBoxes(r, Formats);
        EXPECT_EQ(b.GroupText, QLatin1StringView(c.group));
        EXPECT_EQ(b.IDText, QLatin1StringView(c.number));
        EXPECT_EQ(QStringList({b.WristLoText, b.WristHiText, b.FootLoText, b.FootHiText}).join(u' '),
                  QLatin1StringView(c.boxes));
    }
    // Dates show month first without leading zeros. The required flags fill the first wrist and
    // foot ticks: Jane's wrist is required, her foot is not.
    const EmployeeBoxes b = EmployeeRecordBoxes(jane(), Formats);
    EXPECT_EQ(b.StatusStartDateText, QStringLiteral("2/2/2026"));
    EXPECT_EQ(b.CertificationDateText, QStringLiteral("6/30/2027"));
    EXPECT_EQ(b.LeaveCalendar.size(), AttendanceLength);
    EXPECT_TRUE(b.WristCheck1);
    EXPECT_FALSE(b.FootCheck1);
}

TEST(EmployeeEditor, EachLimitTextIsStoredAsItsCode)
{
    struct Case {
        const char* text;
        float low;
        float high;
    };
    // Unlike the change-all window's reader, a limit box must hold a number alone after trimming:
    // 12abc and inf store AutomaticLimit, as do DipSw, zero, negatives and an empty box. Exempt,
    // in any letter case, stores ExemptLimit only as a high limit; as a low limit it is
    // AutomaticLimit. A small positive value such as 0.075 is kept.
    const Case cases[] = {
        {"DipSw", AutomaticLimit, AutomaticLimit}, {"0", AutomaticLimit, AutomaticLimit},
        {"-3", AutomaticLimit, AutomaticLimit},    {"", AutomaticLimit, AutomaticLimit},
        {"Exempt", AutomaticLimit, ExemptLimit},   {"exempt", AutomaticLimit, ExemptLimit},
        {" 12.5 ", 12.5f, 12.5f},                  {"12abc", AutomaticLimit, AutomaticLimit},
        {"inf", AutomaticLimit, AutomaticLimit},   {"0.075", 0.075f, 0.075f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const EmployeeRecord r = stored([&](EmployeeBoxes& b) {
            // The same text goes into all four boxes, so one case checks both body sites as low
            // and as high limit.
            b.WristLoText = b.FootLoText = text;
            b.WristHiText = b.FootHiText = text;
        });
        EXPECT_EQ(r.EmpWristMin, c.low);
        EXPECT_EQ(r.EmpFootMin, c.low);
        EXPECT_EQ(r.EmpWristMax, c.high);
        EXPECT_EQ(r.EmpFootMax, c.high);
    }
}

TEST(EmployeeEditor, StoringTheBoxes)
{
    struct Case {
        const char* what;
        std::function<void(EmployeeBoxes&)> edit;
        std::function<void(const EmployeeRecord&)> check;
        QStringList notices;
    };
    const QString removed = QStringLiteral("Sorry, commas will be removed from: ");
    // Each case edits Jane's boxes, checks the stored record, and lists the notices reading must
    // give, in order.
    const Case cases[] = {
        {"nothing edited keeps the record but marks it changed here",
         [](EmployeeBoxes&) {},
         [](const EmployeeRecord& r) {
             // Storing unchanged boxes still sets the update flag, so the expected record is Jane
             // with only that flag changed.
             EmployeeRecord expected = jane();
             expected.EmpUpdateFlag = FlagTrue;
             test::expectSameEmployee(r, expected);
         },
         {}},
        {"a group goes in front of the ID; an empty badge is the number",
         [](EmployeeBoxes& b) {
             b.GroupText = QStringLiteral("QA");
             b.IDText = QStringLiteral("127");
             // An emptied badge takes the ID's number, 127, not the whole ID QA-127.
             b.BadgeText.clear();
         },
         [](const EmployeeRecord& r) {
             EXPECT_EQ(r.EmpId, QStringLiteral("QA-127"));
             EXPECT_EQ(r.EmpBadge, QStringLiteral("127"));
         },
         {}},
        {"an empty group stores the number alone",
         [](EmployeeBoxes& b) {
             b.GroupText.clear();
             b.IDText = QStringLiteral("127");
         },
         [](const EmployeeRecord& r) { EXPECT_EQ(r.EmpId, QStringLiteral("127")); },
         {}},
        {"emptied names and ID keep the stored ones",
         [](EmployeeBoxes& b) {
             // A name box left empty or holding only blanks keeps the stored name, and an empty
             // group with an empty ID keeps the stored ID.
             b.LastNameText.clear();
             b.FirstNameText = QStringLiteral("   ");
             b.GroupText.clear();
             b.IDText.clear();
         },
         [](const EmployeeRecord& r) {
             EXPECT_EQ(r.EmpLastName, QStringLiteral("Doe"));
             EXPECT_EQ(r.EmpFirstName, QStringLiteral("Jane"));
             EXPECT_EQ(r.EmpId, QStringLiteral("PRD-1234"));
         },
         {}},
        {"commas, line breaks and colons would split the names line",
         [](EmployeeBoxes& b) {
             // A comma in a name becomes a blank, and so does each of CR and LF, so Doe\r\nX gives
             // two blanks. The badge loses its blank, colon and comma outright, giving 777. Only
             // boxes that held a comma raise a notice, so the last name raises none. The full name
             // is built as last name, comma, blank, first name.
             b.FirstNameText = QStringLiteral("Jane,Jr.");
             b.LastNameText = QStringLiteral("Doe\r\nX");
             b.BadgeText = QStringLiteral("7 7:7,");
             b.IDText = QStringLiteral("12:34");
         },
         [](const EmployeeRecord& r) {
             EXPECT_EQ(r.EmpFirstName, QStringLiteral("Jane Jr."));
             EXPECT_EQ(r.EmpLastName, QStringLiteral("Doe  X"));
             EXPECT_EQ(r.EmpBadge, QStringLiteral("777"));
             EXPECT_EQ(r.EmpId, QStringLiteral("PRD-1234"));
             EXPECT_EQ(r.EmpFullName, QStringLiteral("Doe  X, Jane Jr."));
         },
         {QStringLiteral("Sorry, commas will be removed from: Jane,Jr."),
          QStringLiteral("Sorry, commas will be removed from: 7 7:7,")}},
        {"a status with a comma is stored whole, the comma a blank",
         [](EmployeeBoxes& b) { b.StatusText = QStringLiteral("V,S"); },
         [](const EmployeeRecord& r) { EXPECT_EQ(r.EmpStatus, QStringLiteral("V S")); },
         {QStringLiteral("Sorry, commas will be removed from: V,S")}},
        {"an empty status is available",
         [](EmployeeBoxes& b) { b.StatusText = QStringLiteral(" "); },
         [](const EmployeeRecord& r) { EXPECT_EQ(r.EmpStatus, QStringLiteral("A")); },
         {}},
        {"the certification type is its first letter",
         [](EmployeeBoxes& b) { b.CertificationTypeText = QStringLiteral("Q7"); },
         [](const EmployeeRecord& r) { EXPECT_EQ(r.EmpCertType, QStringLiteral("Q")); },
         {}},
        {"a certification type of a comma alone is 1",
         [](EmployeeBoxes& b) { b.CertificationTypeText = QStringLiteral(","); },
         [](const EmployeeRecord& r) { EXPECT_EQ(r.EmpCertType, QStringLiteral("1")); },
         {QStringLiteral("Sorry, commas will be removed from: ,")}},
        {"an expiry date typed as stored keeps the warnings counted",
         [](EmployeeBoxes& b) { b.CertificationDateText = QStringLiteral("06/30/2027"); },
         [](const EmployeeRecord& r) { EXPECT_EQ(r.EmpCertWarning, 4); },
         {}},
        {"another expiry date counts the warnings again",
         [](EmployeeBoxes& b) { b.CertificationDateText = QStringLiteral("7/1/2027"); },
         [](const EmployeeRecord& r) {
             // An expiry date other than the stored one restarts the warning count at 0. The same
             // date typed with leading zeros (06/30/2027) keeps Jane's 4.
             EXPECT_EQ(r.EmpCertExpires, QDate(2027, 7, 1));
             EXPECT_EQ(r.EmpCertWarning, 0);
         },
         {}},
        {"two-digit years fall in the 30-year window, four-digit ones are taken as written",
         [](EmployeeBoxes& b) {
             // Date boxes take both two- and four-digit years. The case expects 95 in the leave
             // start box as 2095 and 97 in the expiry box as 1997, while the four-digit 1990 is
             // taken as written.
             b.StatusStartDateText = QStringLiteral("3/1/95");
             b.StatusStopDateText = QStringLiteral("3/1/1990");
             b.CertificationDateText = QStringLiteral("3/1/97");
         },
         [](const EmployeeRecord& r) {
             EXPECT_EQ(r.EmpStatusStart, QDate(2095, 3, 1));
             EXPECT_EQ(r.EmpStatusStop, QDate(1990, 3, 1));
             EXPECT_EQ(r.EmpCertExpires, QDate(1997, 3, 1));
         },
         {}},
        {"an empty date box is today",
         [](EmployeeBoxes& b) {
             // A blank or empty date box reads as the today passed to ReadEmployeeBoxes rather
             // than as an error.
             b.StatusStopDateText = QStringLiteral(" ");
             b.CertificationDateText.clear();
         },
         [](const EmployeeRecord& r) {
             EXPECT_EQ(r.EmpStatusStop, Today);
             EXPECT_EQ(r.EmpCertExpires, Today);
         },
         {}},
        {"the ID typed whole with the work group of the Grp box is its number",
         [](EmployeeBoxes& b) { b.IDText = QStringLiteral("prd-1234"); },
         [](const EmployeeRecord& r) { EXPECT_EQ(r.EmpId, QStringLiteral("PRD-1234")); },
         {}},
        {"an ID of another work group stays whole behind the Grp box's",
         [](EmployeeBoxes& b) { b.IDText = QStringLiteral("QA-9"); },
         [](const EmployeeRecord& r) { EXPECT_EQ(r.EmpId, QStringLiteral("PRD-QA-9")); },
         {}},
    };
    // Collects the notices in the order reading raised them; every comma notice is expected to
    // stay up for 2 seconds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome outcome;
        c.check(stored(c.edit, &outcome));
        QStringList notices;
        for (const Notice& n : outcome.notices) {
            notices.append(n.text);
            EXPECT_EQ(n.seconds, 2);
        }
        EXPECT_EQ(notices, c.notices);
    }
}

TEST(EmployeeEditor, ANewEmployeeStartsFromAnEmptyRecord)
{
    // A default record stands for a new employee. With the last name box emptied there is no
    // stored name to keep, so the expected last name is X. The password stays empty, the warning
    // count starts at 0 and the record is marked updated.
    EmployeeRecord fresh;
    EmployeeBoxes b = EmployeeRecordBoxes(jane(), Formats);
    b.LastNameText.clear();
    EmployeeEntry entry;
    ASSERT_TRUE(ReadEmployeeBoxes(b, Formats, Today, entry).ok());
    ASSERT_TRUE(CheckEntryFits(entry, fresh).ok());
    StoreEmployeeEntry(fresh, entry);
    EXPECT_EQ(fresh.EmpLastName, QStringLiteral("X"));
    EXPECT_EQ(fresh.EmpPassword, QString());
    EXPECT_EQ(fresh.EmpCertWarning, 0);
    EXPECT_EQ(fresh.EmpUpdateFlag, FlagTrue);
}

TEST(EmployeeEditor, BoxesThatCannotBeStoredAreRefused)
{
    // After trimming, a last name that starts with ', #, / or ; is refused. The notice quotes the
    // trimmed name and that first character, so " /Slash" names / as the mark.
    for (const char* name : {"'t Hart", "#Smith", " /Slash", ";Semi"}) {
        SCOPED_TRACE(name);
        EmployeeBoxes b = EmployeeRecordBoxes(jane(), Formats);
        b.LastNameText = QString::fromLatin1(name);
        EmployeeEntry entry;
        const Outcome outcome = ReadEmployeeBoxes(b, Formats, Today, entry);
        ASSERT_FALSE(outcome.ok());
        const QString mark = QString::fromLatin1(name).trimmed().left(1);
        EXPECT_EQ(outcome.notices.back().text,
                  QStringLiteral("The last name ") + QString::fromLatin1(name).trimmed()
                      + QStringLiteral(" can not be stored as typed: a name that begins with ") + mark
                      + QStringLiteral(" would hide the employee in the names.txt file.  Please type it without the ")
                      + mark + QStringLiteral("."));
    }

    // A date box that holds no date, in the station's form nor in the names file's.
    const struct {
        // A pointer to the box member lets one loop put each failing text into a different date
        // box.
        QString EmployeeBoxes::*box;
        const char* text;
        const char* caption;
    } dates[] = {
        {&EmployeeBoxes::StatusStartDateText, "soon", "Leave date from"},
        {&EmployeeBoxes::StatusStopDateText, "3/32/2026", "through date"},
        {&EmployeeBoxes::CertificationDateText, "31/12/2028", "Expiration Date"},
    };
    // Each text fails both the station's form and mm/dd/yyyy: soon holds no date, 3/32/2026 has no
    // 32nd day and 31/12/2028 no 31st month. The notice names the box by its caption, quotes today
    // in the station's form and has 0 seconds, unlike the 2-second comma notices.
    for (const auto& date : dates) {
        SCOPED_TRACE(date.text);
        EmployeeBoxes b = EmployeeRecordBoxes(jane(), Formats);
        b.*date.box = QString::fromLatin1(date.text);
        EmployeeEntry entry;
        const Outcome outcome = ReadEmployeeBoxes(b, Formats, Today, entry);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.notices.back().text,
                  QStringLiteral("The %1 box holds \"%2\", which is no date.  Please type the date as this station "
                                 "writes dates (today is 3/15/2026) or as mm/dd/yyyy, as the names.txt file holds "
                                 "them; an empty box stands for today.")
                      .arg(QLatin1StringView(date.caption), QLatin1StringView(date.text)));
        EXPECT_EQ(outcome.notices.back().seconds, 0);
    }

    // A new employee has no first name or ID to keep.
    struct Case {
        const char* first;
        const char* id;
        const char* message;
    };
    // A first name of only blanks and a comma counts as empty, like an empty box. Against Jane the
    // same entry fits, because her stored first name and ID are kept. Against an empty record
    // there is nothing to keep, so CheckEntryFits refuses it.
    const Case cases[] = {
        {"", "12", "Please enter the first name: the names.txt file can not hold an employee without one."},
        {" , ", "12", "Please enter the first name: the names.txt file can not hold an employee without one."},
        {"Nia", "", "Please enter the ID: the names.txt file can not hold an employee without one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EmployeeBoxes b = EmployeeRecordBoxes(jane(), Formats);
        b.FirstNameText = QString::fromLatin1(c.first);
        b.IDText = QString::fromLatin1(c.id);
        EmployeeEntry entry;
        ReadEmployeeBoxes(b, Formats, Today, entry);
        // The refusal comes from CheckEntryFits, which is given the record the entry would go
        // into.
        const Outcome fits = CheckEntryFits(entry, EmployeeRecord());
        ASSERT_FALSE(fits.ok());
        EXPECT_EQ(fits.notices.back().text, QLatin1StringView(c.message));
        EXPECT_TRUE(CheckEntryFits(entry, jane()).ok());
    }
}

TEST(EmployeeEditor, LeavingARecordAsksOnlyWhenStoringWouldChangeIt)
{
    struct Case {
        const char* what;
        std::function<void(EmployeeRecord&)> record;
        std::function<void(EmployeeBoxes&)> edit;
        bool changed;
    };
    // BoxesChangeRecord is expected true only where storing the boxes would alter the record,
    // whatever was typed. The exempt-wrist case counts as a change though nothing is typed.
    const Case cases[] = {
        {"as shown", [](EmployeeRecord&) {}, [](EmployeeBoxes&) {}, false},
        {"a limit typed with trailing text", [](EmployeeRecord&) {},
         [](EmployeeBoxes& b) { b.WristHiText = QStringLiteral("10 megs"); }, false},
        {"a foot limit shown exempt beside an exempt wrist",
         [](EmployeeRecord& r) {
             // A wrist high of 9999 is above 1001, so both high boxes show Exempt though the foot
             // high holds 50.
             r.EmpWristMax = 9999;
             r.EmpFootMax = 50;
         },
         [](EmployeeBoxes&) {}, true},
        {"both shown exempt for the exempt work group",
         [](EmployeeRecord& r) {
             // The group eXe also shows both high boxes as Exempt; with limits of 1000 the case
             // expects no change.
             r.EmpId = QStringLiteral("eXe-5");
             r.EmpWristMax = 1000;
             r.EmpFootMax = 1000;
         },
         [](EmployeeBoxes&) {}, false},
        {"a limit cleared to the meter's", [](EmployeeRecord&) {},
         [](EmployeeBoxes& b) { b.WristLoText = QStringLiteral("DipSw"); }, true},
        {"the badge", [](EmployeeRecord&) {}, [](EmployeeBoxes& b) { b.BadgeText = QStringLiteral("778"); }, true},
        {"a strap", [](EmployeeRecord&) {}, [](EmployeeBoxes& b) { b.FootCheck1 = true; }, true},
        {"a leave letter", [](EmployeeRecord&) {}, [](EmployeeBoxes& b) { b.LeaveCalendar[0] = u'S'; }, true},
        {"only a leave date", [](EmployeeRecord&) {},
         [](EmployeeBoxes& b) { b.StatusStopDateText = QStringLiteral("2/9/2026"); }, true},
        {"only the expiry date", [](EmployeeRecord&) {},
         [](EmployeeBoxes& b) { b.CertificationDateText = QStringLiteral("6/30/2028"); }, true},
        {"an ID stored without a group typed as -ID",
         [](EmployeeRecord& r) { r.EmpId = QStringLiteral("-55"); }, [](EmployeeBoxes&) {}, false},
        {"the ID typed whole", [](EmployeeRecord&) {}, [](EmployeeBoxes& b) { b.IDText = QStringLiteral("PRD-1234"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is altered first so the boxes start from what it shows; the edit then stands
        // for the typing.
        EmployeeRecord r = jane();
        c.record(r);
        EmployeeBoxes b = EmployeeRecordBoxes(r, Formats);
        c.edit(b);
        EXPECT_EQ(BoxesChangeRecord(b, r, Formats), c.changed);
    }
}

TEST(EmployeeEditor, TheLineBoxMustNameALine)
{
    // ReadLineBox accepts a whole number from 1 up to the given count, here 5, after trimming
    // blanks.
    const std::pair<const char*, qint32> good[] = {{"1", 1}, {" 5 ", 5}};
    for (const auto& [text, expected] : good) {
        qint32 line = 0;
        EXPECT_TRUE(ReadLineBox(QString::fromLatin1(text), 5, line).ok()) << text;
        EXPECT_EQ(line, expected);
    }
    // Empty, 0, one past the count, negative, fractional and trailing-letter texts are refused
    // with a notice that quotes the text and the allowed range.
    for (const char* text : {"", "0", "6", "-1", "2.5", "abc", "3x"}) {
        qint32 line = 0;
        const Outcome outcome = ReadLineBox(QString::fromLatin1(text), 5, line);
        ASSERT_FALSE(outcome.ok()) << text;
        EXPECT_EQ(outcome.notices.back().text, QStringLiteral("The Line box holds \"") + QString::fromLatin1(text)
                                                   + QStringLiteral("\", which is no line of the names list.  Please "
                                                                    "enter a line number from 1 to 5."));
    }
}

TEST(EmployeeEditor, ARecordIsFoundAgainAsTheNamesFileGivesItBack)
{
    Settings settings;
    settings.WorkGroupDefaultId = QStringLiteral("PRD");
    EmployeeRecord r = jane();
    r.EmpId = QStringLiteral("55");
    r.EmpBadge = QStringLiteral("55");
    // With PRD as the default work group, an ID stored without a group comes back from the names
    // file as PRD-55, while the badge keeps its 55.
    const EmployeeRecord back = RecordAfterReadBack(r, settings, Today);
    EXPECT_EQ(back.EmpId, QStringLiteral("PRD-55"));
    EXPECT_EQ(back.EmpBadge, QStringLiteral("55"));
}

}  // namespace
}  // namespace korvale
