#pragma once

#include "common/Outcome.h"
#include "platform/CodePage.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korvale {

struct MessageCentre;
struct NamesStore;
struct ProgramFiles;

// NetList.txt in the program folder lists the folders of the networked test stations, one
// per line as written, without a trailing separator; empty lines are skipped. The names and
// log merges and the distribution of the names file all serve these folders.
struct NetList {
    std::optional<QStringList> folders;  // none when the list is missing or could not be read
    bool missing = false;                // there is no NetList.txt
    QString failure;                     // what to tell when there are no folders, naming why
};
NetList ReadNetList(const ProgramFiles& files, CodePage codePage);

// A station folder counts as reachable when a listing of it finds a file.
bool FolderHasAnyFile(const QString& folder);

// Copies the names file into every station folder of NetList.txt ("Names.txt" there,
// replaced in one step). A folder that cannot be reached, or a copy that fails, is told of in
// the outcome and the other folders are still served.
Outcome DistributeNamesFile(const NamesStore& names);

// The command: distributes the names file and shows what the distribution had to say.
void SendNamesFileToStations(const NamesStore& names, const MessageCentre& messages);

}  // namespace korvale
