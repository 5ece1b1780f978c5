#pragma once

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTimer;

namespace korvale {

class Program;
struct FirmTexts;

// What every title window shares: it is loaded anew at each showing and closes itself on
// the first tick of its 5-second timer, or when its button is pressed.
class TitleDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int ShowTime = 5000;  // ms

    QTimer* Timer1 = nullptr;

    void Timer1_Timer();

protected:
    // The caption and the title bar, without minimise or maximise button, of every title
    // window but TitleOther.
    static constexpr Qt::WindowFlags FixedWindowFlags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    static inline const QString FixedWindowCaption = QStringLiteral("ISO-9000 ESD PROTECTION TEST LOG");

    TitleDialog(QWidget* parent, Qt::WindowFlags flags);

    void unload();
};

// The version label's text before the version.
inline const QString TitleVersionPrefix = QStringLiteral("ISO-9000 ESD Protection Test Log Ver ");

// Shows the version line, TitleVersionPrefix and `version`, in `label`. Where large fonts make
// it wider than its place the line wraps there, the label growing downwards.
void ShowVersion(QLabel* label, const QString& version);

// An Arial label of the title windows; its colour is the window's text colour.
QLabel* TitleLabel(QWidget* parent, const QRect& geometry, qreal points, bool bold = false);

// The lines of a title window at the design's places, from the top down: each label grows to
// the height its text needs at the desktop's fonts, and the lines below move down as far as
// that takes.
void FitTitleLines(const std::vector<std::vector<QWidget*>>& lines);

// The title windows of editions 5 and 6: the edition's picture filling the window, white
// labels, the version label and an "Ok" button at the bottom right. The version ends in the
// edition's letter.
class EditionTitleDialog : public TitleDialog {
    Q_OBJECT

public:
    void Form_Load();
    void Command1_Click();

    QLabel* Label13 = nullptr;  // version
    QPushButton* Command1 = nullptr;

protected:
    // The firm's contact lines are either written in its picture, under its name, or left to
    // the labels of the window.
    EditionTitleDialog(Program& program, const FirmTexts& firm, bool contactsInPicture, QString letter,
                       QWidget* parent);

    // A line of the firm's contact block at `top` twips.
    QLabel* contactLabel(int top);

private:
    Program& m_program;
    QString m_letter;
};

}  // namespace korvale
