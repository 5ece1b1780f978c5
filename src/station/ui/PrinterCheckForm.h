#pragma once

#include <QDialog>

class QLabel;

namespace korvale {

// Shown while start-up checks the printer, which can take a while when none is installed.
class PrinterCheckForm : public QDialog {
    Q_OBJECT

public:
    explicit PrinterCheckForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
};

}  // namespace korvale
