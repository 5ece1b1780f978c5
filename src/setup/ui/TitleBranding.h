#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace korvale {

// The branding of the editions that their title windows show: the firm's texts and the
// backgrounds, which are drawn rather than loaded so that the program needs no picture files
// of its own.

struct FirmTexts {
    QString name;
    QString address1;
    QString address2;
    QString phoneAndFax;
    QString web;
    QString motto;  // the maker's own block only
};

// The maker's block for edition 1 and any edition outside 1 to 6.
const FirmTexts& MakerFirm();
// The firm of editions 2 to 6; null for the others.
const FirmTexts* EditionFirm(qint16 edition);

// Blue, with the protection emblem.
QPixmap TitleFormBackground(QSize size);

// Dark blue with the emblem and the firm's name in large letters; `lines` are written under
// the name.
QPixmap EditionPicture(QSize size, const QString& firmName, const QStringList& lines = {});

}  // namespace korvale
