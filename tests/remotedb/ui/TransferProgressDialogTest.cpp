// The progress dialog of the remote transfers of employees.
#include "remotedb/ui/TransferProgressDialog.h"

#include "TransientLoops.h"
#include "common/ui/ModalDialog.h"
#include "common/ui/QtUserInteraction.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace korvale {
namespace {

// The progress dialog that stands over `window`, if one does.
QProgressDialog* progressOver(const QWidget& window)
{
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(shown);
        if (dialog && dialog->windowHandle() && dialog->windowHandle()->transientParent() == window.windowHandle())
            return dialog;
    }
    return nullptr;
}

// Cancel, where it is offered, answers the transfer's progress with false until the transfer
// ends, and the next transfer starts without it. A note (a command held until the transfer has
// ended) shows under the count while it has a line.
TEST(TransferProgressDialog, CancelAnswersTheTransferUntilItEndsAndANoteShowsUnderTheCount)
{
    QWidget window;
    window.show();
    QString note;
    const TransferProgress progress =
        MakeTransferProgressDialog(&window, TransferCancel::Offered, [&note] { return note; });
    const QString importing = QStringLiteral("Importing the employees");
    EXPECT_TRUE(progress(importing, 0, 0));
    QProgressDialog* dialog = progressOver(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Importing the employees: 0"));
    note = QStringLiteral("Setup > Directories is held until the work under way has ended, and then runs.");
    EXPECT_TRUE(progress(importing, 120, 0));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Importing the employees: 120\n\nSetup > Directories is held until "
                                                  "the work under way has ended, and then runs."));

    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    EXPECT_FALSE(progress(importing, 130, 0));
    EXPECT_FALSE(progress(importing, 140, 0));
    EXPECT_FALSE(dialog->isVisible());
    // The transfer's end.
    EXPECT_TRUE(progress(importing, 1, 1));
    EXPECT_TRUE(progress(QStringLiteral("Exporting the employees"), 0, 10));

    // The test results' transfers cannot be cancelled from it: no button offers what nothing
    // would do.
    QWidget other;
    other.show();
    const TransferProgress plain = MakeTransferProgressDialog(&other);
    EXPECT_TRUE(plain(QStringLiteral("Importing the test results"), 0, 0));
    ASSERT_NE(progressOver(other), nullptr);
    EXPECT_EQ(progressOver(other)->findChild<QPushButton*>(), nullptr);
}

// Asked from a modal window (the remote data base's setup), a transfer's dialog stands over
// that window, whose modality would otherwise keep its Cancel from being clicked; asked from
// the main window again, it is over the main window. Once it shows, the setup window is not
// placed over it in turn: the two windows would each stand over the other, and the question the
// setup window asks after the transfer would never open.
TEST(TransferProgressDialog, ATransferAskedFromAModalWindowShowsOverThatWindowAndItsQuestionOpensAfter)
{
    QtUserInteraction ui;
    QWidget window;
    window.setWindowTitle(QStringLiteral("main window"));
    window.show();
    const TransferProgress progress = MakeTransferProgressDialog(&window, TransferCancel::Offered);
    const QString importing = QStringLiteral("Importing the employees");
    EXPECT_TRUE(progress(importing, 0, 0));
    QProgressDialog* const dialog = progressOver(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(progress(importing, 1, 1));

    QDialog setup;
    setup.setWindowTitle(QStringLiteral("setup"));
    bool overSetup = false;
    bool shown = false;
    QStringList loops{QStringLiteral("not looked at")};
    std::optional<BoxAnswer> answer;
    QTimer::singleShot(0, &setup, [&] {
        EXPECT_TRUE(progress(importing, 0, 10));
        overSetup = progressOver(setup) == dialog;
        // It shows as it does once a transfer has lasted long enough, without the wait.
        dialog->setMinimumDuration(0);
        EXPECT_TRUE(progress(importing, 5, 10));
        shown = dialog->isVisible();
        EXPECT_TRUE(progress(importing, 10, 10));
        loops = test::TransientLoops();
        // A loop holds the question's start for ever: it is asked only without one.
        if (loops.isEmpty()) {
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::Yes)->click();
            });
            answer = ui.messageBox(QStringLiteral("Remove the transferred lines from the Log.txt file?"),
                                   BoxButtons::YesNo, BoxIcon::None, {});
        }
        setup.accept();
    });
    RunModal(setup, &window);
    EXPECT_TRUE(overSetup);
    EXPECT_TRUE(shown);
    EXPECT_EQ(loops.join(u',').toStdString(), "");
    EXPECT_EQ(answer, BoxAnswer::Yes);
    EXPECT_EQ(test::TransientLoops().join(u',').toStdString(), "");

    EXPECT_TRUE(progress(importing, 0, 0));
    EXPECT_EQ(progressOver(window), dialog);
    EXPECT_TRUE(progress(importing, 1, 1));
}

}  // namespace
}  // namespace korvale
