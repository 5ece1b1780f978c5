/*
 * Turns a scheduler mailing into the messages that go out. It splits address lists, decides from
 * the attachment bits and the report's length which messages carry the body and which carry the
 * files, and builds a task's one-line message; the functions share no state.
 */
#include "mail/ReportMail.h"

namespace korvale {

bool MailsNothing(const QString& addressList)
{
    return addressList.size() <= 3;
}

QStringList MailAddresses(const QString& addressList)
{
    QStringList addresses;
    for (const QString& item : addressList.split(u';')) {
        const QString address = item.trimmed();
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

std::vector<MailMessage> ReportMessages(int attachmentBits, const QString& reportText, const QString& txtPath,
                                        const QString& csvPath, const QString& date)
{
    // Only the three low bits count. Example: bits 3 (body and comma-separated file) with csvPath
    // empty become (3 & 5) | 4 = 5, body and text file; bits 6 become 4.
    int b = attachmentBits & 7;
    // The text file goes in place of a missing comma-separated file; OR keeps a bit 4 that
    // was already set from carrying into a bit that does not count.
    if (csvPath.isEmpty() && (b & 2))
        b = (b & 5) | 4;

    QString body = reportText;
    qsizetype length = reportText.size();
    // The body is capped at MailBodyLimit characters plus the notice, and length then counts the
    // cut body, so the thresholds below never see more than that.
    if (length > MailBodyLimit) {
        body = reportText.left(MailBodyLimit)
               + QStringLiteral(" Remainder of report was too long to send.  This is the first 2000000 characters.  "
                                "Please see attachment.");
        length = MailBodyLimit;
    }
    // Past these lengths a combined message is split up: the body, when asked for, goes alone, and
    // each file goes in a message of its own.
    const bool overMillion = length > 1000000;
    const bool overSeven = length > 330000;
    const QString txtFor = txtPath + QStringLiteral(" for ") + date;
    const QString csvAttached = csvPath + QStringLiteral(" for ") + date + QStringLiteral(" is attached");
    const QString txtAttached = txtPath + QStringLiteral(" for ") + date + QStringLiteral(" is attached");

    std::vector<MailMessage> messages;
    // Messages come in this order: body only, both files, one file with the body, then the .csv
    // alone and the .txt alone. Example: bits 7 with a 400000-character body give body, .csv,
    // .txt.
    if (b == 0 || b == 1 || ((b == 3 || b == 5) && overMillion) || (b == 7 && overSeven)) {
        messages.push_back(
            {txtFor, b == 0 ? QStringLiteral("Korvale parameters are set to omit body text.") : body, {}});
    }
    if (b == 7 && !overSeven)
        messages.push_back({txtFor, body, {csvPath, txtPath}});
    if (b == 6 && !overMillion)
        messages.push_back({txtFor, QStringLiteral("See attached files"), {csvPath, txtPath}});
    if (b == 3 && !overMillion)
        messages.push_back({csvAttached, body, {csvPath}});
    if (b == 5 && !overMillion)
        messages.push_back({txtAttached, body, {txtPath}});
    if (b == 2 || ((b == 3 || b == 6) && overMillion) || (b == 7 && overSeven))
        messages.push_back({csvAttached, QStringLiteral("See attached .csv file"), {csvPath}});
    if (b == 4 || ((b == 5 || b == 6) && overMillion) || (b == 7 && overSeven))
        messages.push_back({txtAttached, QStringLiteral("See attached .txt file"), {txtPath}});
    return messages;
}

MailMessage TaskMessage(const QString& text, const QString& date)
{
    const QString line = text + QStringLiteral(" on ") + date;
    return {line, line, {}};
}

}  // namespace korvale
