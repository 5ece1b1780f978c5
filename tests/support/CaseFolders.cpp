/*
 * Runs folder-based cases: each subfolder of a cases folder is a case with an "input" tree, copied
 * into a ProgramFolder before the run, and an "expected" tree compared afterwards byte for byte.
 * CaseFolders lists the cases in name order, copyInputTo recreates the input at the same relative
 * paths, and matches gathers every differing or absent file into a single gtest failure that
 * points at the first differing line and column.
 */
#include "CaseFolders.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace korvale::test {

namespace {

const QString Input = QStringLiteral("input");
const QString Expected = QStringLiteral("expected");

// The files under `folder`, at any depth, by their paths relative to it.
QStringList filesUnder(const QString& folder)
{
    const QDir dir(folder);
    QStringList files;
    // Hidden files count too, and subfolders are searched at any depth.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(dir.relativeFilePath(it.next()));
    // Sorting keeps the order of copies and of reported files the same whatever order the file
    // system lists them in.
    files.sort();
    return files;
}

// A file that cannot be opened gives empty bytes, so `found` is what tells it apart from an empty
// file.
QByteArray contentsOf(const QString& path, bool* found = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (found)
        *found = opened;
    return opened ? file.readAll() : QByteArray();
}

// The line holding byte `at`, with its line end, and line ends and other control bytes
// spelled out: files that differ only there must not look the same.
std::string visibleLine(const QByteArray& bytes, qsizetype start)
{
    // Reached when one file is a prefix of the other and ends at this line.
    if (start >= bytes.size())
        return "(end of file)";
    const qsizetype newline = bytes.indexOf('\n', start);
    const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
    std::string text;
    for (qsizetype i = start; i < end; ++i) {
        // Taken as unsigned so bytes from 0x80 up pass through as they are; 0x1b, for one, shows
        // as \x1b.
        const auto c = uchar(bytes[i]);
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else if (c < 0x20 || c == 0x7f)
            text += QByteArray::number(c, 16).rightJustified(2, '0').prepend("\\x").toStdString();
        else
            text += char(c);
    }
    return text;
}

std::string firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    qsizetype at = 0;
    // `at` ends at the first differing byte, or at the shorter file's length.
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const qsizetype lineStart = at == 0 ? 0 : expected.lastIndexOf('\n', at - 1) + 1;
    const qsizetype lineNumber = expected.left(lineStart).count('\n') + 1;
    return "line " + std::to_string(lineNumber) + ", column " + std::to_string(at - lineStart + 1)
           + "\n  expected: " + visibleLine(expected, lineStart) + "\n  actual:   " + visibleLine(actual, lineStart);
}

}  // namespace

void FolderCase::copyInputTo(const ProgramFolder& folder) const
{
    const QString input = path + Input + QLatin1Char('/');
    for (const QString& file : filesUnder(input)) {
        // The file's own subfolder is made first, so nested input files land at the same relative
        // path.
        QDir(folder.path()).mkpath(QFileInfo(file).path());
        folder.write(file, contentsOf(input + file));
    }
}

::testing::AssertionResult FolderCase::matches(const ProgramFolder& folder) const
{
    const QString expectedFolder = path + Expected + QLatin1Char('/');
    const QStringList files = filesUnder(expectedFolder);
    // A misspelt folder would otherwise pass without comparing anything.
    if (files.isEmpty())
        return ::testing::AssertionFailure() << "case " << name.toStdString() << " expects no file";
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (const QString& file : files) {
        bool found = false;
        const QByteArray actual = contentsOf(folder.filePath(file), &found);
        const QByteArray expected = contentsOf(expectedFolder + file);
        if (found && actual == expected)
            continue;
        // The first mismatch turns success into a failure naming the case; later ones are appended
        // to it.
        if (result)
            result = ::testing::AssertionFailure() << "case " << name.toStdString();
        result << "\n" << file.toStdString() << ": " << (found ? firstDifference(expected, actual) : "not written");
    }
    return result;
}

std::vector<FolderCase> CaseFolders(const QString& folder)
{
    std::vector<FolderCase> cases;
    const QDir dir(folder);
    // Only folders are cases, so loose files in the cases folder are ignored; the trailing slash
    // lets the case path be joined directly to "input" or "expected".
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        cases.push_back({name, dir.filePath(name) + QLatin1Char('/')});
    return cases;
}

}  // namespace korvale::test
