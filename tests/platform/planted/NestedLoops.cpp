// Loops of events nested in another that bypass the count of open waits, one function for each
// way of writing one, for the check over what the built code calls to find (it must name each
// function); and code that runs no loop of its own, which it must pass over. Compiled into a
// library of its own, never linked.
#include "common/ui/ModalDialog.h"
#include "platform/OpenWaits.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDrag>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

namespace korvale::planted {

// Lines that a scan of the sources' text passed over.

void eventsRunAfterAnAddressOnTheLine(QString& note)
{
    note = QStringLiteral("see https://example.org/waits"); QCoreApplication::processEvents();
}

void eventsRunWithACommentBeforeTheParenthesis()
{
    QCoreApplication::processEvents/* all */();
}

void warningOfItsOwn()
{
    QMessageBox::warning(nullptr, QStringLiteral("Korvale"), QStringLiteral("The log is locked."));
}

QString promptOfItsOwn()
{
    return QInputDialog::getText(nullptr, QStringLiteral("Korvale"), QStringLiteral("Password:"));
}

// More of each kind.

bool eventsOfALoopRunByHand(QEventLoop& loop)
{
    return loop.processEvents();
}

void postedEventsSentByHand()
{
    QCoreApplication::sendPostedEvents();
}

int loopOfItsOwn()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    return loop.exec();
}

int dialogOfItsOwn()
{
    QDialog dialog;
    return dialog.exec();
}

int messageBoxOfItsOwn()
{
    QMessageBox box;
    box.setText(QStringLiteral("The log is locked."));
    return box.exec();
}

QMessageBox::StandardButton questionOfItsOwn()
{
    return QMessageBox::question(nullptr, QStringLiteral("Korvale"), QStringLiteral("Delete?"));
}

int numberPromptOfItsOwn()
{
    return QInputDialog::getInt(nullptr, QStringLiteral("Korvale"), QStringLiteral("Copies:"));
}

QString fileDialogOfItsOwn()
{
    return QFileDialog::getOpenFileName();
}

QColor colourDialogOfItsOwn()
{
    return QColorDialog::getColor();
}

QFont fontDialogOfItsOwn()
{
    bool chosen = false;
    return QFontDialog::getFont(&chosen);
}

void modalProgressMoved(QProgressDialog& dialog)
{
    dialog.setValue(50);
}

QAction* menuOfItsOwn(QMenu& menu)
{
    return menu.exec(QPoint());
}

Qt::DropAction dragOfItsOwn(QDrag& drag)
{
    return drag.exec();
}

int applicationLoopOfItsOwn()
{
    return QApplication::exec();
}

// None of these runs a loop past the count.

int loopRunAsAnOpenWait()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    return RunWaitLoop(loop);
}

int dialogRunThroughTheWrapper(QDialog& dialog)
{
    return RunModal(dialog, nullptr);
}

void workPutOffPastTheWaits(QObject* context)
{
    WhenNoWaitOpen(context, [] {});
}

QString textNamingLoopCalls()
{
    return QStringLiteral("QCoreApplication::processEvents() and QMessageBox::warning() run events");
}

// Its vtable names QDialog::exec, which it does not override: no call.
class DialogOfItsOwn : public QDialog {
public:
    ~DialogOfItsOwn() override;
};

DialogOfItsOwn::~DialogOfItsOwn() = default;

}  // namespace korvale::planted
