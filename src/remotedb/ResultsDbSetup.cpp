/*
 * Reads and stores the seventeen texts of the remote test-result database setup through one table
 * of member pointers, so reading and storing always use the same order. Storing passes each text
 * through RemoteDbSetupText, then takes "`" out of the connect string and statements and turns
 * commas in column names into ";", collecting one notice per text changed. The usage goes through
 * StoreRemoteDbUsage, and the two delete checks look only at the length of the delete prefix.
 */
#include "remotedb/ResultsDbSetup.h"

#include "common/Settings.h"
#include "remotedb/RemoteDbSetup.h"

namespace korvale {

namespace {

// Indexes below this are the connect string and the write, read and delete statements; the rest
// are column names.
constexpr int StatementCount = 4;  // the connect string and the three statements keep commas

// Works for const and non-const Settings alike, so the pointers are const only when the settings
// are; the order must match ResultsDbTexts.
template <typename AnySettings>
auto targets(AnySettings& s) -> std::array<decltype(&s.RemoteDbLogConnectString), ResultsDbTextCount>
{
    return {&s.RemoteDbLogConnectString, &s.RemoteDbLogSqlWritePrefix, &s.RemoteDbLogSqlReadPrefix,
            &s.RemoteDbLogSqlDeletePrefix, &s.RemoteDbLogDateTimeField, &s.RemoteDbLogLastNameField,
            &s.RemoteDbLogFirstNameField, &s.RemoteDbLogGroupField, &s.RemoteDbLogIdField,
            &s.RemoteDbLogWristStatField, &s.RemoteDbLogLFootStatField, &s.RemoteDbLogRFootStatField,
            &s.RemoteDbLogWristResField, &s.RemoteDbLogLFootResField, &s.RemoteDbLogRFootResField,
            &s.RemoteDbLogStationIdField, &s.RemoteDbLogGmtDiffField};
}

}  // namespace

const QStringList ResultsDeleteQuestions = {
    QStringLiteral("Warning - this action will delete all stored measurement data from the Remote test data base. "
                   "Procede?"),
    QStringLiteral("Are you sure you want to delete all the ISO-9000 stored measurements from the Remote test data "
                   "base?"),
    QStringLiteral("We strongly recommend backing up the data before you delete it.  Are you absolutely positve you "
                   "want to delete all the test data from the Remote test data base?"),
};

ResultsDbTexts ResultsDbTextsOf(const Settings& settings)
{
    ResultsDbTexts texts;
    const auto from = targets(settings);
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = *from[i];
    return texts;
}

QStringList StoreResultsDbTexts(Settings& settings, const ResultsDbTexts& texts)
{
    // Indexed like targets and used only to name the text in a notice.
    static const char* const what[ResultsDbTextCount] = {
        "connect string", "sql write string", "sql read string", "sql delete string", "group-badge:id string",
        "last name string", "first name string", "group-badge:id string", "id string", "id string", "id string",
        "id string", "id string", "id string", "id string", "id string", "id string"};
    QStringList notices;
    const auto to = targets(settings);
    for (int i = 0; i < ResultsDbTextCount; ++i) {
        QString text = RemoteDbSetupText(texts[size_t(i)], i);
        // Each text is checked for one rule only: "`" for the first four, commas for the rest.
        if (i < StatementCount && text.contains(u'`')) {
            notices.append(QStringLiteral("Sorry, the character ` is not allowed in the %1.")
                               .arg(QLatin1StringView(what[i])));
            text.remove(u'`');
        } else if (i >= StatementCount && text.contains(u',')) {
            notices.append(QStringLiteral("Sorry, commas are not allowed in the %1.").arg(QLatin1StringView(what[i])));
            // For example, a column name "Last,Name" is stored as "Last;Name".
            text.replace(u',', u';');
        }
        *to[size_t(i)] = text;
    }
    return notices;
}

QString StoreResultsDbUsage(Settings& settings, int usage)
{
    return StoreRemoteDbUsage(settings.LogDbUsage, usage, settings.RemoteDbLogConnectString);
}

bool ResultsDeleteEnabled(const Settings& settings)
{
    // A prefix of exactly five characters enables the button, but ResultsDeleteStatementSet still
    // reports the statement as not set.
    return settings.RemoteDbLogSqlDeletePrefix.size() >= 5;
}

bool ResultsDeleteStatementSet(const Settings& settings)
{
    return settings.RemoteDbLogSqlDeletePrefix.size() >= 6;
}

}  // namespace korvale
