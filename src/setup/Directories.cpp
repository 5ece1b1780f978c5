/*
 * Loads and stores the four shared-data folder settings and the two file locks. A table pairs each
 * folder setting with its window box and the label used in messages, so loading and storing walk
 * the same four folders in the same order. Loading blanks a box whose folder is the program
 * folder. Storing checks each box with PathInBox, strips commas with a notice, warns about
 * Windows-only paths and ends the folder with a separator.
 */
#include "setup/Directories.h"

#include "common/Settings.h"
#include "platform/FolderLookup.h"

namespace korvale {

namespace {

// Member pointers tie a Settings field to its DirectoryFields box, so one loop serves every
// folder.
struct FolderBox {
    QString Settings::* setting;
    QString DirectoryFields::* box;
    const char* label;
};

constexpr FolderBox FolderBoxes[] = {
    {&Settings::NamesDir, &DirectoryFields::Names, "Names data file Names.txt"},
    {&Settings::LogDir, &DirectoryFields::Log, "Measurement data file Log.txt"},
    {&Settings::ReportTxtDir, &DirectoryFields::ReportTxt, "Report .txt files"},
    {&Settings::ReportCsvDir, &DirectoryFields::ReportCsv, "Report .csv  files"},
};

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

}  // namespace

// The comparison is exact text, so a folder that differs from programDir only by a trailing
// separator still shows in its box.
DirectoryFields DirectoryFieldsOf(const Settings& settings, const QString& programDir)
{
    DirectoryFields fields;
    for (const FolderBox& folder : FolderBoxes) {
        if (settings.*folder.setting != programDir)
            fields.*folder.box = settings.*folder.setting;
    }
    fields.LockLog = settings.LockLogFile != 0;
    fields.LockNames = settings.LockNamesFile != 0;
    return fields;
}

SetupMessages StoreDirectories(Settings& settings, const DirectoryFields& fields)
{
    SetupMessages messages;
    for (const FolderBox& folder : FolderBoxes) {
        const std::optional<QString> typed =
            PathInBox(fields.*folder.box, QString::fromLatin1(folder.label), messages);
        // A refused path keeps that folder's old setting, and the loop goes on with the next
        // folder; PathInBox has already added the refusal.
        if (!typed)
            continue;
        QString path = SettingTextWithNotice(*typed, messages);
        // Only a message: the Windows-style path is still stored below.
        if (IsWindowsOnlyFolder(path)) {
            messages.append(SetupMessage::inBox(
                QStringLiteral("The folder ") + path + QStringLiteral(" for \"") + QString::fromLatin1(folder.label)
                + QStringLiteral("\" is a Windows path: drive letters and network names are not reached on this "
                                 "system, so the files are not found there.  Type the folder where the share is "
                                 "mounted, such as /mnt/esd/.")));
        }
        // The file names are appended to the folder as it stands.
        if (!path.isEmpty() && !isSeparator(path.back()))
            path += u'/';
        // A separator alone is the program folder.
        if (path.size() == 1 && isSeparator(path.front()))
            path.clear();
        // Example: the box " /mnt/esd " is trimmed to "/mnt/esd" and stored as "/mnt/esd/". A box
        // holding "\" gets no separator added and is then cleared.
        settings.*folder.setting = path;
    }
    // The locks are stored even when a folder box was refused.
    settings.LockLogFile = toFlag(fields.LockLog);
    settings.LockNamesFile = toFlag(fields.LockNames);
    return messages;
}

}  // namespace korvale
