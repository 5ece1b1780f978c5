#include "remotedb/RemoteDbSetup.h"

#include "common/Settings.h"

namespace korvale {

// Both usages keep their file-only choice last, so one range check serves them.
static_assert(NamesUsage::FileOnly == 4 && LogUsage::FileOnly == 4);

QString RemoteDbSetupText(const QString& text, bool connectString)
{
    QString cleaned = connectString ? text.trimmed() : text;
    cleaned.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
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
