/*
 * Collects the captions a user sees in a set of windows, pulls the double-quoted texts out of a
 * help text, and checks one against the other. Captions and quotes go through the same
 * normalisation, so a button "&Save:" matches a help that quotes "Save". HelpControlFaults calls
 * QuotedTexts on the help and looks each quote up in the list that ControlTexts builds, returning
 * one fault line per unmatched quote.
 */
#include "HelpControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

namespace korvale::test {

namespace {

// Strips mnemonic ampersands but keeps a doubled one as a literal: "Save && &Exit:" becomes "Save
// & Exit". Trailing colons go one at a time with trimming between, so "Name : :" becomes "Name".
QString normalised(QString text)
{
    // A placeholder holds each "&&" while single "&" are removed; a text that already held a \x01
    // would come out with an "&" in its place.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text = text.chopped(1).trimmed();
    return text;
}

// Keeps the order of first sight and drops empty and repeated texts, so each caption appears once.
void addText(QStringList& texts, const QString& text)
{
    const QString shown = normalised(text);
    if (!shown.isEmpty() && !texts.contains(shown))
        texts.append(shown);
}

}  // namespace

// findChildren searches all descendants, so controls nested in frames or tabs are found too; only
// their captions are taken, never their values.
QStringList ControlTexts(const std::vector<QWidget*>& windows)
{
    QStringList texts;
    for (QWidget* window : windows) {
        addText(texts, window->windowTitle());
        for (const QLabel* label : window->findChildren<QLabel*>())
            addText(texts, label->text());
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            addText(texts, button->text());
        for (const QGroupBox* frame : window->findChildren<QGroupBox*>())
            addText(texts, frame->title());
        for (const QMenu* menu : window->findChildren<QMenu*>())
            addText(texts, menu->title());
        for (const QAction* action : window->findChildren<QAction*>())
            addText(texts, action->text());
        for (const QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i)
                addText(texts, tabs->tabText(i));
        }
        for (const QComboBox* list : window->findChildren<QComboBox*>()) {
            for (int i = 0; i < list->count(); ++i)
                addText(texts, list->itemText(i));
        }
        for (const QTableWidget* grid : window->findChildren<QTableWidget*>()) {
            for (int column = 0; column < grid->columnCount(); ++column) {
                // A column without its own header item gives null and is skipped.
                if (const QTableWidgetItem* heading = grid->horizontalHeaderItem(column))
                    addText(texts, heading->text());
            }
        }
    }
    return texts;
}

QStringList QuotedTexts(const QString& help)
{
    // Quotes pair left to right, so a lone final quote starts no match; each capture is only
    // simplified, not normalised, and "" yields an empty string.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    QStringList texts;
    for (const QRegularExpressionMatch& match : quoted.globalMatch(help))
        texts.append(match.captured(1).simplified());
    return texts;
}

QStringList HelpControlFaults(const QString& help, const QStringList& controls, const QStringList& notControls)
{
    QStringList faults;
    int named = 0;
    for (const QString& quote : QuotedTexts(help)) {
        // notControls is matched against the simplified quote as written, while controls are
        // matched after normalising it.
        if (notControls.contains(quote))
            continue;
        if (controls.contains(normalised(quote))) {
            ++named;
            continue;
        }
        faults.append(QStringLiteral("\"%1\" names no control of the window").arg(quote));
    }
    // Only matches with controls count, so a help whose every quote is in notControls, or a window
    // with no captions, still fails.
    if (named == 0)
        faults.append(QStringLiteral("the help quotes no control of the window"));
    return faults;
}

}  // namespace korvale::test
