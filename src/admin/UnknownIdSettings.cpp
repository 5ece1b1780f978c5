/*
 * Converts between the unknown-ID settings and the settings window's boxes. UnknownIdSettingsBoxes
 * fills the boxes from the settings, writing the limits with the C locale. StoreUnknownIdBoxes
 * writes the boxes back and returns notes for the caller to show in order. The four checkboxes map
 * to bits of AddUnknownId.
 */
#include "admin/UnknownIdSettings.h"

#include "admin/LimitText.h"
#include "common/FieldText.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"

namespace korvale {

namespace {

// Above this default wrist high limit new employees are exempt.
constexpr float DefaultExemptAbove = 1000;

}  // namespace

UnknownIdBoxes UnknownIdSettingsBoxes(const Settings& s, const QString& message)
{
    UnknownIdBoxes b;
    b.EnableUnkownCheck1 = (s.AddUnknownId & UnknownId::Add) != 0;
    b.AskNameCheck1 = (s.AddUnknownId & UnknownId::AskName) != 0;
    b.AllowNameChangeCheck1 = (s.AddUnknownId & UnknownId::AllowRename) != 0;
    b.AllowIdChangeOnNameCheck1 = (s.AddUnknownId & UnknownId::AllowNewBadge) != 0;
    b.UnknownIDmessageText = message;
    b.WorkGroupText = s.WorkGroupDefaultId;
    const QLocale c = QLocale::c();
    b.WristHiText = LimitBoxText(s.WristRMaxDefault, c);
    b.WristLoText = LimitBoxText(s.WristRMinDefault, c);
    b.FootHiText = LimitBoxText(s.FootRMaxDefault, c);
    b.FootLoText = LimitBoxText(s.FootRMinDefault, c);
    // Only the wrist default is tested, yet both high boxes show Exempt, so a low foot default is
    // hidden whenever the wrist one is above 1000.
    if (s.WristRMaxDefault > DefaultExemptAbove) {
        b.WristHiText = ExemptText();
        b.FootHiText = ExemptText();
    }
    b.WristCheck1 = s.WristRequiredDefault != 0;
    b.FootCheck1 = s.FootRequiredDefault != 0;
    return b;
}

UnknownIdStoreNotes StoreUnknownIdBoxes(const UnknownIdBoxes& b, const QString& shownMessage, Settings& s)
{
    UnknownIdStoreNotes notes;
    qint16 bits = (b.EnableUnkownCheck1 ? UnknownId::Add : 0) | (b.AskNameCheck1 ? UnknownId::AskName : 0)
                  | (b.AllowNameChangeCheck1 ? UnknownId::AllowRename : 0)
                  | (b.AllowIdChangeOnNameCheck1 ? UnknownId::AllowNewBadge : 0);
    // The other bits only refine adding unknown IDs.
    notes.addBitMissing = bits > 1 && (bits & UnknownId::Add) == 0;
    // A refinement ticked without Add, for example only AskName, gives bits above 1 with Add
    // clear. That sets addBitMissing, and Add is then switched on anyway.
    if (bits > 1)
        bits |= UnknownId::Add;
    s.AddUnknownId = bits;
    // The prefix becomes part of every new ID: a key, as the IDs are.
    s.WorkGroupDefaultId = CleanWorkGroupText(WithoutCommas(b.WorkGroupText, notes.workGroupCommas));
    if (b.UnknownIDmessageText != shownMessage)
        s.UnknownIdMessage = b.UnknownIDmessageText;
    // Commas are looked for before CleanFieldText blanks them. The check runs on the stored text,
    // so commas already in an unchanged old message are reported too.
    notes.messageCommas = s.UnknownIdMessage.contains(QLatin1Char(','));
    s.UnknownIdMessage = CleanFieldText(s.UnknownIdMessage);
    s.WristRMinDefault = ReadDefaultLimit(b.WristLoText, false);
    s.FootRMinDefault = ReadDefaultLimit(b.FootLoText, false);
    // The high boxes pass true to ReadDefaultLimit and the low boxes false.
    s.WristRMaxDefault = ReadDefaultLimit(b.WristHiText, true);
    s.FootRMaxDefault = ReadDefaultLimit(b.FootHiText, true);
    s.WristRequiredDefault = toFlag(b.WristCheck1);
    s.FootRequiredDefault = toFlag(b.FootCheck1);
    return notes;
}

}  // namespace korvale
