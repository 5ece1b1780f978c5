/*
 * Turns an identification entry into an employee position under the station's settings. BadgeKeyOf
 * yields the key that FindEmployeeInTable and CountsAsBadgeNumber take, and PassesBadgeMask yields
 * their maskPassed flag. When nobody matches, CatchAllEmployee and NotFoundMessageFor decide the
 * outcome. The remaining functions serve the typed name list and the leave calendar.
 */
#include "station/EmployeeLookup.h"

#include "common/EmployeeTable.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"

#include <QLocale>

#include <algorithm>

namespace korvale {

namespace {

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString BadgeKeyOf(const QString& entry, const Settings& settings)
{
    const qint16 reader = settings.BarCodeFlag;
    // Only keyboard, wedge and USB readers are cut; every other reader's entry is returned
    // unchanged.
    if (reader != BarCode::Keyboard && reader != BarCode::Wedge && reader != BarCode::Usb)
        return entry;
    return CutBadgeKey(entry, settings.BarcodeUseLastChars, settings.BarcodeSkipChars);
}

QString CutBadgeKey(const QString& entry, qint16 useLastChars, qint16 skipChars)
{
    const qsizetype length = entry.size();
    const qsizetype use = useLastChars;
    const qsizetype skip = skipChars;
    // For "ABC1234567" (10 characters) and 4 to use: skip 0 gives "4567", skip 2 gives "C123",
    // skip -3 gives "1234", and skip 8 does not fit, so it gives "4567"; a use of -3 gives "ABC".
    if (use > 0 && length >= use) {
        if (skip > 0 && skip + use <= length)
            return entry.mid(skip, use);
        if (skip < 0)
            return entry.mid(std::max<qsizetype>(length - use + skip, 0), use);
        return entry.right(use);
    }
    if (use < 0 && length >= -use)
        return entry.left(-use);
    return entry;
}

std::optional<double> ExpectedBadgeLength(const QString& mask)
{
    if (mask.isEmpty() || mask == QLatin1String("0"))
        return std::nullopt;
    // For example, "#####" asks for 5 characters and "12" asks for 12.
    return mask.size() >= 3 ? double(mask.size()) : LeadingNumber(mask);
}

bool PassesBadgeMask(qsizetype length, const QString& mask)
{
    const std::optional<double> expected = ExpectedBadgeLength(mask);
    return !expected || double(length) == *expected;
}

bool CountsAsBadgeNumber(const QString& entry, const QString& badgeKey, bool maskPassed, const QLocale& locale)
{
    if (!maskPassed)
        return false;
    bool numeric = false;
    locale.toDouble(entry, &numeric);
    // A comma or blank in a key that is not a number marks a typed name such as "Varnam, Ilsa",
    // which never counts as a badge number.
    return numeric || (!badgeKey.contains(QLatin1Char(' ')) && !badgeKey.contains(QLatin1Char(',')));
}

QString EmployeeIdNumber(const QString& empId)
{
    const qsizetype dash = empId.indexOf(QLatin1Char('-'));
    // For example, "W1-177" gives "177" and "W1-17-7" gives "17-7".
    return dash < 0 ? empId : empId.mid(dash + 1);
}

qint32 FindEmployeeInTable(const EmployeeTable& table, const QString& entry, const QString& badgeKey, bool maskPassed,
                           const Settings& settings)
{
    const bool ids = settings.AcceptIdNumber != 0;
    const bool names = settings.AcceptTypedName != 0;
    const bool wedgeBadges = names && (settings.BarCodeFlag == BarCode::Wedge || settings.BarCodeFlag == BarCode::Usb);
    const QString lastFirst = names ? ToLastFirstName(entry) : QString();
    // All three tests are made for each employee in turn, so an earlier employee matched by name
    // wins over a later one matched by badge; the ID number is compared with the badge key, not
    // the raw entry.
    for (qint32 i = 0; i < table.EmployeeCount(); ++i) {
        const EmployeeRecord& e = table[i];
        if ((maskPassed || wedgeBadges) && sameText(e.EmpBadge, badgeKey))
            return i;
        if (ids && sameText(EmployeeIdNumber(e.EmpId), badgeKey))
            return i;
        if (names && (sameText(e.EmpFullName, entry) || sameText(e.EmpFullName, lastFirst)))
            return i;
    }
    return -1;
}

qint32 CatchAllEmployee(const EmployeeTable& table)
{
    if (table.isEmpty())
        return -1;
    return EmployeeIdNumber(table[0].EmpId) == QLatin1String("???") ? 0 : -1;
}

bool TypedListEntryNamesNobody(const EmployeeTable& table, const QString& typed)
{
    QString letters;
    QString digits;
    for (const QChar c : typed)
        (c >= u'0' && c <= u'9' ? digits : letters).append(c);
    if (!letters.isEmpty()) {
        const auto& records = table.records();
        const bool named = std::any_of(records.begin(), records.end(), [&](const EmployeeRecord& employee) {
            return employee.EmpFullName.startsWith(letters, Qt::CaseInsensitive);
        });
        if (!named)
            return true;
    }
    if (digits.isEmpty())
        return false;
    // A number too long for a line is no line either.
    bool ok = false;
    const qint64 line = digits.size() <= 10 ? digits.toLongLong(&ok) : 0;
    return !ok || line < 1 || line > table.EmployeeCount();
}

QString TypedListEntryNamesNobodyText(const QString& typed)
{
    return QStringLiteral("\"%1\" names nobody in the list: nobody was tested. Type the beginning of your name or "
                          "your line number, or select your name, and press Enter.")
        .arg(typed);
}

QChar LeaveLetterOn(const EmployeeRecord& employee, QDate day)
{
    // An invalid date has day of year 0, giving index -1 and so a blank; 1 February is index 31.
    const int index = day.dayOfYear() - 1;
    return index >= 0 && index < employee.EmpAttendance.size() ? QChar(QLatin1Char(employee.EmpAttendance.at(index))) : QChar(u' ');
}

NotFoundMessage NotFoundMessageFor(const Settings& settings, bool countsAsBadgeNumber, const QString& unknownIdText)
{
    const bool names = settings.AcceptTypedName != 0;
    // The order matters: badge-only and ID-only stations refuse typed names outright and pass
    // `unknownIdText` on even when it is empty; only the general case falls back to built-in
    // texts.
    if (settings.UseBadgeToIdentifyFlag != 0 && !names) {
        if (countsAsBadgeNumber)
            return {QStringLiteral("Badge# not found"), unknownIdText};
        return {QStringLiteral("Incorrect entry"),
                QStringLiteral("Sorry, names are not accepted, please enter your badge#")};
    }
    if (settings.AcceptIdNumber != 0 && !names) {
        if (countsAsBadgeNumber)
            return {QStringLiteral("ID not found"), unknownIdText};
        return {QStringLiteral("Incorrect entry"),
                QStringLiteral("Sorry, names are not accepted, please enter your ID#")};
    }
    if (countsAsBadgeNumber) {
        return {QStringLiteral("Badge# Not Found"),
                unknownIdText.isEmpty() ? QStringLiteral("Sorry, your Badge# was not found.  ") : unknownIdText};
    }
    return {QStringLiteral("Name Not Found"),
            unknownIdText.isEmpty() ? QStringLiteral("Sorry, your name was not found. ") : unknownIdText};
}

}  // namespace korvale
