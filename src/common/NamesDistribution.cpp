/*
 * Copies the names file to every networked test station. ReadNetList turns NetList.txt into a
 * folder list, DistributeNamesFile checks each folder with FolderHasAnyFile before copying into
 * it, and SendNamesFileToStations shows the gathered outcome. A failure at one folder is added to
 * the outcome and does not stop the others.
 */
#include "common/NamesDistribution.h"

#include "common/MessageWindow.h"
#include "common/NamesFileWriter.h"
#include "common/NamesStore.h"
#include "common/ProgramFiles.h"
#include "platform/CodePage.h"
#include "platform/FolderLookup.h"
#include "platform/SharedFile.h"

#include <QDir>
#include <QDirIterator>

namespace korvale {

namespace {

constexpr int MessageSeconds = 3;

// Appends '/' only when it is missing, so "st1" and "st1/" both give "st1/" before a file name is
// resolved inside it.
QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

NetList ReadNetList(const ProgramFiles& files, CodePage codePage)
{
    const SharedFileRead file =
        readSharedFile(resolveFileName(files.ProgramDir, QStringLiteral("NetList.txt")), HandKeptFileBound);
    // A missing list sets `missing`, so callers can tell it apart from a failed read, whose
    // message carries the error text.
    if (file.missing())
        return {std::nullopt, true, QStringLiteral("Could not find the file list file NetList.txt")};
    if (!file.bytes)
        return {std::nullopt, false, QStringLiteral("Could not read the file list file NetList.txt: ") + file.error};
    QStringList folders = splitLines(decodeText(*file.bytes, codePage));
    // Blank lines would otherwise become empty folder entries.
    folders.removeAll(QString());
    return {std::move(folders), false, {}};
}

bool FolderHasAnyFile(const QString& folder)
{
    QDirIterator it(folder, QDir::Files);
    // A folder holding no files (subfolders don't count) reads the same as an unreachable one.
    return it.hasNext();
}

Outcome DistributeNamesFile(const NamesStore& names)
{
    const NetList list = ReadNetList(names.files, names.codePage());
    // Without a folder list nothing is copied, and the list's failure is the whole outcome.
    if (!list.folders)
        return Outcome::failed(list.failure, MessageSeconds);
    Outcome outcome;
    const QString source = resolveFilePath(names.files.NamesFilePath);
    for (const QString& folder : *list.folders) {
        const QString station = withSeparator(folder);
        if (!FolderHasAnyFile(station)) {
            outcome.tell(folder
                             + QStringLiteral(" can not be accessed to send the names.txt file to, or their are no "
                                              "other files in the directory.  Please check the network connections"),
                         MessageSeconds);
            continue;
        }
        // The station's own spelling of the file is kept, so it never ends up with two.
        const QString target = resolveFileName(station, QStringLiteral("Names.txt"));
        // A read-only target is reported without trying the copy.
        if (IsReadOnlyFile(target) || !CopyNamesFile(source, target, nullptr)) {
            outcome.tell(QStringLiteral("Could not copy Names.txt to ") + target
                             + QStringLiteral(".  Make sure the test station names.txt file is not open or write "
                                              "protected."),
                         MessageSeconds);
        }
    }
    return outcome;
}

void SendNamesFileToStations(const NamesStore& names, const MessageCentre& messages)
{
    ShowOutcome(messages, DistributeNamesFile(names));
}

}  // namespace korvale
