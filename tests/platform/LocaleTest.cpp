/*
 * Checks what LocaleFormats makes of a few locales (short dates, separators and a time) and the
 * Windows identifiers that localeIdOf gives for each locale.
 */
#include "platform/LocaleFormats.h"
#include "platform/LocaleId.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(LocaleFormats, ShortDatesHaveFourDigitYears)
{
    const struct {
        QLocale locale;
        QString shortDate;
        QString dateSeparator;
        QString timeSeparator;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("3/5/2026"), QStringLiteral("/"),
         QStringLiteral(":")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("05.03.2026"), QStringLiteral("."),
         QStringLiteral(":")},
        {QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("5.03.2026"), QStringLiteral("."),
         QStringLiteral(":")},
    };
    // In 5 March 2026 the day and month differ and are both below ten, so each case shows both the
    // order and the padding, such as "5.03.2026" for Poland.
    for (const auto& c : cases) {
        const LocaleFormats formats(c.locale);
        EXPECT_EQ(formats.shortDate(QDate(2026, 3, 5)), c.shortDate) << qPrintable(c.locale.name());
        EXPECT_EQ(formats.dateSeparator(), c.dateSeparator) << qPrintable(c.locale.name());
        EXPECT_EQ(formats.timeSeparator(), c.timeSeparator) << qPrintable(c.locale.name());
    }
    // The United States time is twelve-hour with seconds, and its hour is not padded.
    EXPECT_EQ(LocaleFormats(QLocale(QLocale::English, QLocale::UnitedStates)).time(QTime(14, 5, 9)),
              QStringLiteral("2:05:09 PM"));
}

TEST(LocaleId, LocalesMapToWindowsIdentifiers)
{
    EXPECT_EQ(localeIdOf(QLocale(QLocale::English, QLocale::UnitedStates)), 1033);
    EXPECT_EQ(localeIdOf(QLocale(QLocale::Spanish, QLocale::Spain)), 3082);
    EXPECT_EQ(localeIdOf(QLocale(QLocale::Spanish, QLocale::Mexico)), 2058);
    EXPECT_EQ(localeIdOf(QLocale(QLocale::Portuguese, QLocale::Brazil)), 1046);
    EXPECT_EQ(localeIdOf(QLocale(QLocale::Polish, QLocale::Poland)), 1045);
    EXPECT_EQ(localeIdOf(QLocale(QLocale::Chinese, QLocale::Taiwan)), 1028);
    // A locale without an identifier of its own is expected to give 0.
    EXPECT_EQ(localeIdOf(QLocale(QLocale::Swahili, QLocale::Kenya)), 0);
}

}  // namespace
}  // namespace korvale
