#pragma once

#include "setup/SetupInput.h"

#include <QString>

namespace korvale {

struct Settings;

// The boxes of the directories window: the four folders of the shared data files and the
// two locks. A blank folder box stands for the program folder.
struct DirectoryFields {
    QString Names;
    QString Log;
    QString ReportTxt;
    QString ReportCsv;
    bool LockLog = false;
    bool LockNames = false;

};

// The boxes at load: a folder that is the program folder shows as a blank box.
DirectoryFields DirectoryFieldsOf(const Settings& settings, const QString& programDir);

// OK: stores the folders, each trimmed, without commas and ending in a folder separator, or
// empty for the program folder; and the locks. A folder that holds a control character keeps
// the folder it had (PathInBox). The messages in order.
SetupMessages StoreDirectories(Settings& settings, const DirectoryFields& fields);

}  // namespace korvale
