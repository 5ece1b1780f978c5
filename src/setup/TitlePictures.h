#pragma once

#include <QPixmap>
#include <QStringList>

namespace korvale {

// The backgrounds of the title windows, drawn rather than loaded so that the program needs
// no picture files of its own.

// Blue, with the protection emblem.
QPixmap TitleFormBackground(QSize size);

// Dark blue with the emblem and the firm's name in large letters; `lines` are written under
// the name (the firm whose window carries its contact details in the picture).
QPixmap EditionPicture(QSize size, const QString& firmName, const QStringList& lines = {});

}  // namespace korvale
