#include "setup/Directories.h"

#include "common/Settings.h"

namespace korvale {

namespace {

struct FolderBox {
    QString Settings::* setting;
    QString DirectoryFields::* box;
};

constexpr FolderBox FolderBoxes[] = {
    {&Settings::NamesDir, &DirectoryFields::Names},
    {&Settings::LogDir, &DirectoryFields::Log},
    {&Settings::ReportTxtDir, &DirectoryFields::ReportTxt},
    {&Settings::ReportCsvDir, &DirectoryFields::ReportCsv},
};

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

}  // namespace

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
        QString path = SettingTextWithNotice((fields.*folder.box).trimmed(), messages);
        // The file names are appended to the folder as it stands.
        if (!path.isEmpty() && !isSeparator(path.back()))
            path += u'/';
        // A separator alone is the program folder.
        if (path.size() == 1 && isSeparator(path.front()))
            path.clear();
        settings.*folder.setting = path;
    }
    settings.LockLogFile = toFlag(fields.LockLog);
    settings.LockNamesFile = toFlag(fields.LockNames);
    return messages;
}

}  // namespace korvale
