#pragma once

#include "common/TextViewer.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace korvale {

class Program;
class ReportPrinter;

// The text viewer of the system: reports, logs, help texts and summaries are shown here under
// a row of buttons that close it, print it and hand it to the site's batch file. The text can
// be edited; what is printed is what the box holds, the file it came from stays as it was.
class DispForm : public QDialog {
    Q_OBJECT

public:
    DispForm(Program& program, ReportPrinter& printer, QWidget* parent = nullptr);

    // Hides "Print via macro" when the view has no batch file in the program folder, and
    // gives the printer the font of the settings, warning of a name or size it refuses.
    void Form_Load();
    // Forgets the view's batch file, so a later view without one hides the button.
    void Form_Unload();
    void Form_Resize();

    void CloseBut_Click();
    void PrintBut_Click();
    void PrintViaMacroBut_Click();

    // The caller's part: caption, fonts and text of a view.
    void showText(const ViewerText& view);

    QPushButton* CloseBut = nullptr;
    QPushButton* PrintBut = nullptr;
    QPushButton* PrintViaMacroBut = nullptr;
    QPlainTextEdit* TextBox = nullptr;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Program& m_program;
    ReportPrinter& m_printer;
    QString m_batchPath;
    QString m_document;
    bool m_unloaded = false;
};

// Shows `view` in the viewer, modal over `parent`, and returns when it has been closed.
void ShowViewerText(Program& program, ReportPrinter& printer, const ViewerText& view, QWidget* parent);

// The viewer as the windows of the other subsystems ask for it.
ShowInViewer MakeShowInViewer(Program& program, ReportPrinter& printer, QWidget* parent);

}  // namespace korvale
