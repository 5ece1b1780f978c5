// The unknown-ID settings window's logic: what its boxes show and what OK stores.
#include "admin/UnknownIdSettings.h"

#include "common/Settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

using namespace Qt::StringLiterals;

const QString StationText = QStringLiteral("Sorry your ID was not found.  Please contact your supervisor.");

TEST(UnknownIdSettings, TheBoxesShowTheSettings)
{
    Settings s;
    s.AddUnknownId = 1 | 4;
    s.WorkGroupDefaultId = QStringLiteral("PRD");
    s.WristRMaxDefault = 9999;
    s.FootRMaxDefault = -1;
    s.WristRMinDefault = 0.75f;
    s.FootRMinDefault = 0;
    s.WristRequiredDefault = FlagTrue;
    const UnknownIdBoxes b = UnknownIdSettingsBoxes(s, StationText);
    const UnknownIdBoxes expected{true,         false,       true,         false,        StationText, u"PRD"_s,
                                  u"Exempt"_s,  u"0.75"_s,   u"Exempt"_s,  u"DipSw"_s,   true,        false};
    EXPECT_EQ(b, expected);
}

TEST(UnknownIdSettings, OkStoresTheBoxes)
{
    struct Case {
        const char* what;
        std::function<void(UnknownIdBoxes&)> edit;
        std::function<void(const Settings&)> check;
        bool addBitMissing = false;
        int workGroupNotices = 0;
        bool messageCommas = false;
    };
    const Case cases[] = {
        {"only asking names brings adding with it",
         [](UnknownIdBoxes& b) { b.AskNameCheck1 = true; },
         [](const Settings& s) { EXPECT_EQ(s.AddUnknownId, 3); }, true},
        {"all four", [](UnknownIdBoxes& b) {
             b.EnableUnkownCheck1 = b.AskNameCheck1 = b.AllowNameChangeCheck1 = b.AllowIdChangeOnNameCheck1 = true;
         },
         [](const Settings& s) { EXPECT_EQ(s.AddUnknownId, 15); }},
        {"none", [](UnknownIdBoxes&) {}, [](const Settings& s) { EXPECT_EQ(s.AddUnknownId, 0); }},
        {"the station's text shown for an empty setting is not stored", [](UnknownIdBoxes&) {},
         [](const Settings& s) { EXPECT_EQ(s.UnknownIdMessage, QString()); }},
        {"an edited message with commas",
         [](UnknownIdBoxes& b) { b.UnknownIDmessageText = QStringLiteral("Not found, see HR, now"); },
         [](const Settings& s) { EXPECT_EQ(s.UnknownIdMessage, QStringLiteral("Not found  see HR  now")); }, false, 0,
         true},
        {"a work-group prefix with a comma",
         [](UnknownIdBoxes& b) { b.WorkGroupText = QStringLiteral("P,D"); },
         [](const Settings& s) { EXPECT_EQ(s.WorkGroupDefaultId, QStringLiteral("PD")); }, false, 1},
        {"a work-group prefix is a key",  // it starts every new ID
         [](UnknownIdBoxes& b) { b.WorkGroupText = QStringLiteral(" -A:B C\t"); },
         [](const Settings& s) { EXPECT_EQ(s.WorkGroupDefaultId, QStringLiteral("ABC")); }, false, 0},
        {"limits as shown",
         [](UnknownIdBoxes& b) {
             b.WristHiText = QStringLiteral("Exempt");
             b.FootHiText = QStringLiteral("Exempt");
             b.WristLoText = QStringLiteral("DipSw");
             b.FootLoText = QString();
         },
         [](const Settings& s) {
             EXPECT_EQ(s.WristRMaxDefault, 9999);
             EXPECT_EQ(s.FootRMaxDefault, 9999);
             EXPECT_EQ(s.WristRMinDefault, -1);
             EXPECT_EQ(s.FootRMinDefault, -1);
         }},
        {"numbers as typed",
         [](UnknownIdBoxes& b) {
             b.WristLoText = QStringLiteral(" 0.5 ");
             b.WristHiText = QStringLiteral("0");
             b.FootLoText = QStringLiteral("12abc");
             b.FootHiText = QStringLiteral("e5");
             b.WristCheck1 = true;
         },
         [](const Settings& s) {
             EXPECT_EQ(s.WristRMinDefault, 0.5f);
             EXPECT_EQ(s.WristRMaxDefault, 0);
             EXPECT_EQ(s.FootRMinDefault, -1);
             EXPECT_EQ(s.FootRMaxDefault, 9999);
             EXPECT_EQ(s.WristRequiredDefault, FlagTrue);
             EXPECT_EQ(s.FootRequiredDefault, FlagFalse);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        UnknownIdBoxes b = UnknownIdSettingsBoxes(s, StationText);
        c.edit(b);
        const UnknownIdStoreNotes notes = StoreUnknownIdBoxes(b, StationText, s);
        c.check(s);
        EXPECT_EQ(notes.addBitMissing, c.addBitMissing);
        EXPECT_EQ(notes.workGroupCommas.notices.size(), c.workGroupNotices);
        EXPECT_EQ(notes.messageCommas, c.messageCommas);
    }
}

}  // namespace
}  // namespace korvale
