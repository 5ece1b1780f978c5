/*
 * Moves the twelve texts of the remote employee database setup window between the settings and the
 * window, and builds the question the export asks first. One table of setting addresses, targets,
 * gives the order both ways, so reading and storing stay in step with NamesDbTexts. Each stored
 * text first goes through RemoteDbSetupText. Any comma in it then becomes a semicolon, with one
 * notice per such text. The usage and the login time-out are stored on their own.
 */
#include "remotedb/NamesDbSetup.h"

#include "common/NumberText.h"
#include "common/Settings.h"
#include "remotedb/RemoteDbSetup.h"

#include <cmath>

namespace korvale {

namespace {

// The settings the texts go to, in their order.
template <typename AnySettings>
auto targets(AnySettings& s) -> std::array<decltype(&s.RemoteDbNamesConnectString), NamesDbTextCount>
{
    // Taking the settings as a template lets one list serve both the const read and the writable
    // store, since decltype then gives const or plain pointers.
    return {&s.RemoteDbNamesConnectString, &s.RemoteDbNamesSqlReadPrefix,  &s.RemoteDbNamesSqlWritePrefix,
            &s.RemoteDbNamesSqlDeletePrefix, &s.RemoteDbNamesLastNameField, &s.RemoteDbNamesFirstNameField,
            &s.RemoteDbNamesBadgeField,     &s.RemoteDbNamesGroupField,     &s.RemoteDbNamesIdField,
            &s.RemoteDbNamesWristUsedField, &s.RemoteDbNamesFootUsedField,  &s.RemoteDbNamesCertExpField};
}

}  // namespace

NamesDbTexts NamesDbTextsOf(const Settings& settings)
{
    NamesDbTexts texts;
    const auto from = targets(settings);
    for (int i = 0; i < NamesDbTextCount; ++i)
        texts[size_t(i)] = *from[size_t(i)];
    return texts;
}

QStringList StoreNamesDbTexts(Settings& settings, const NamesDbTexts& texts)
{
    // Names each text in its notice, index for index with targets.
    static const char* const what[NamesDbTextCount] = {
        "connect string", "sql read string", "sql write string", "sql Delete string", "last name string",
        "first name string", "badge string", "group-badge:id string", "id string", "wrist used string",
        "foot used string", "certification expiration string"};
    QStringList notices;
    const auto to = targets(settings);
    for (int i = 0; i < NamesDbTextCount; ++i) {
        QString text = RemoteDbSetupText(texts[size_t(i)], i);
        if (text.contains(u',')) {
            notices.append(QStringLiteral("Sorry, commas are not allowed in the %1.")
                               .arg(QLatin1StringView(what[i])));
            text.replace(u',', u';');
        }
        *to[size_t(i)] = text;
    }
    return notices;
}

QString StoreNamesDbChoices(Settings& settings, int usage, const QString& timeoutText)
{
    const QString notice = StoreRemoteDbUsage(settings.NamesDbUsage, usage, settings.RemoteDbNamesConnectString);
    // The driver counts whole seconds; a fraction gets the next whole second.
    const double timeout = LeadingNumber(timeoutText);
    // A value of 0 or below leaves the stored time-out as it was; 2.5 is stored as 3, and anything
    // past 32767 as 32767.
    if (timeout > 0)
        settings.DbLoginTimeout = qint32(std::min(std::ceil(timeout), 32767.0));
    return notice;
}

QString ExportQuestion(const Settings& settings)
{
    // A delete statement under ten characters counts as none, so the export is asked about as an
    // append.
    if (settings.RemoteDbNamesSqlDeletePrefix.size() < 10)
        return QStringLiteral("This action will append all names in the Names.txt file to the Remote data base with "
                              "the possibility of duplicating names that already exist.  Procede?");
    return QStringLiteral("Warning - this action will delete all names from the Remote data base and replace them "
                          "with those that are in the names.txt file.  Procede?");
}

}  // namespace korvale
