#include "remotedb/RemoteDbSetup.h"

#include "common/FieldText.h"
#include "common/Settings.h"

namespace korvale {

// Both usages keep their file-only choice last, so one range check serves them.
static_assert(NamesUsage::FileOnly == 4 && LogUsage::FileOnly == 4);

QString RemoteDbSetupText(const QString& text, int position)
{
    // A line break between two words of a statement separates them; one in a connect string
    // or a column name was pasted along and means nothing.
    if (position >= 1 && position <= 3)
        return CleanLineText(text);
    QString cleaned = position == 0 ? text.trimmed() : text;
    cleaned.removeIf([](QChar c) { return BreaksLine(c.unicode()); });
    return cleaned;
}

QString StoreRemoteDbUsage(qint32& usage, int chosen, const QString& connectString)
{
    usage = chosen >= 1 && chosen < NamesUsage::FileOnly ? chosen : NamesUsage::FileOnly;
    if (connectString.size() < 3 && usage != NamesUsage::FileOnly) {
        usage = NamesUsage::FileOnly;
        return QStringLiteral("There is no connect string so the database will not be used");
    }
    return {};
}

}  // namespace korvale
