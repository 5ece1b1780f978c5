#pragma once

#include <QFontDatabase>
#include <QString>

namespace korvale::test {

// A font the font system has, whatever the machine: a fixed-pitch one, as reports are printed
// in, when there is one.
inline QString installedFont()
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (QFontDatabase::isFixedPitch(family))
            return family;
    }
    return families.isEmpty() ? QString() : families.constFirst();
}

}  // namespace korvale::test
