/*
 * Moves the certification settings between Settings and the setup page's text fields.
 * CertificationFieldsOf turns the numbers into texts, and StoreCertification parses them back,
 * keeping any old value whose box does not parse and collecting notices for the user.
 */
#include "setup/CertificationSetup.h"

#include "common/NumberText.h"
#include "common/Settings.h"

namespace korvale {

namespace {

constexpr double DefaultTrainingMonths = 12;
constexpr double MaxTrainingMonths = 60;

// Modes other than the three act as Always, so they are shown and stored as Always.
qint16 KnownAccess(qint16 access)
{
    return access == ExpiredAccess::Never || access == ExpiredAccess::WithPassword ? access : ExpiredAccess::Always;
}

}  // namespace

CertificationFields CertificationFieldsOf(const Settings& s)
{
    CertificationFields f;
    f.WarningDays = QString::number(s.CertWarningDays);
    f.WarningInterval = QString::number(s.CertWarningInterval);
    f.Access = KnownAccess(s.CertExpiredAccess);
    f.AccessPassword = s.CertAccessPassword;
    f.DataBasePath = s.CertDataBasePath;
    f.RetrainingMonths = QString::number(s.CertTrainingMonths);
    return f;
}

SetupMessages StoreCertification(Settings& s, const CertificationFields& f)
{
    SetupMessages messages;
    // A box that holds no whole number leaves the stored value as it was.
    if (const auto days = WholeNumberInBox(f.WarningDays))
        s.CertWarningDays = *days;
    if (const auto days = WholeNumberInBox(f.WarningInterval))
        s.CertWarningInterval = *days;

    // The notice names the field, never the password.
    bool hadComma = false;
    // SettingText reports through hadComma whether the password held commas, which the notice then
    // mentions.
    s.CertAccessPassword = SettingText(f.AccessPassword, &hadComma);
    if (hadComma)
        messages.append(SetupMessage::timed(QStringLiteral("Sorry, commas will be removed from the access password."), 2));

    s.CertExpiredAccess = KnownAccess(f.Access);
    const QString pathLabel = QStringLiteral("Certification training data base file path");
    // The path is stored only when PathInBox accepts it; PathInBox may add its own messages.
    if (const std::optional<QString> path = PathInBox(f.DataBasePath, pathLabel, messages))
        s.CertDataBasePath = SettingTextWithNotice(*path, messages);

    if (const auto months = NumberInBox(f.RetrainingMonths)) {
        // The months are rounded half to even, then kept in range: zero or less becomes 12 and
        // more than 60 becomes 60, e.g. 0.4 → 0 → 12 and 75 → 60.
        double whole = RoundHalfEven(*months);
        if (whole <= 0)
            whole = DefaultTrainingMonths;
        if (whole > MaxTrainingMonths)
            whole = MaxTrainingMonths;
        s.CertTrainingMonths = qint32(whole);
    }
    return messages;
}

}  // namespace korvale
