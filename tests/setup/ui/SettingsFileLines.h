#pragma once

#include "TestProgram.h"
#include "common/SettingsFile.h"

#include <QString>
#include <QStringList>

namespace korvale::test {

// Writes KORVALE.INI from the settings in memory, as the Setup commands do after a window,
// and gives its lines.
inline QStringList WrittenSettingsLines(TestProgram& t)
{
    WriteSettingsFile(t.program.settingsStore());
    return QString::fromLatin1(t.folder.read(QStringLiteral("KORVALE.INI"))).split(QStringLiteral("\r\n"));
}

// The line of the setting whose comment is `comment` (its leading ", " left out), or else the
// first whose comment starts with it.
inline QString SettingsLine(const QStringList& lines, const QString& comment)
{
    const QString marked = QStringLiteral(", ") + comment;
    QString found = QStringLiteral("(no line for ") + comment + u')';
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->endsWith(marked))
            return *line;
        if (line->contains(marked))
            found = *line;
    }
    return found;
}

}  // namespace korvale::test
