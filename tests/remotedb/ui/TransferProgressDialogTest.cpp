// The progress dialog of the remote transfers of employees.
#include "remotedb/ui/TransferProgressDialog.h"

#include "common/ui/ModalDialog.h"

#include <QDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Cancel, where it is offered, answers the transfer's progress with false until the transfer
// ends, and the next transfer starts without it. A note (a command held until the transfer has
// ended) shows under the count while it has a line.
TEST(TransferProgressDialog, CancelAnswersTheTransferUntilItEndsAndANoteShowsUnderTheCount)
{
    QWidget window;
    QString note;
    const TransferProgress progress =
        MakeTransferProgressDialog(&window, TransferCancel::Offered, [&note] { return note; });
    const QString importing = QStringLiteral("Importing the employees");
    EXPECT_TRUE(progress(importing, 0, 0));
    auto* dialog = window.findChild<QProgressDialog*>();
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
    const TransferProgress plain = MakeTransferProgressDialog(&other);
    EXPECT_TRUE(plain(QStringLiteral("Importing the test results"), 0, 0));
    ASSERT_NE(other.findChild<QProgressDialog*>(), nullptr);
    EXPECT_EQ(other.findChild<QProgressDialog*>()->findChild<QPushButton*>(), nullptr);
}

// Asked from a modal window (the remote data base's setup), a transfer's dialog belongs to that
// window, whose modality would otherwise keep its Cancel from being clicked; asked from the main
// window again, it is over the main window.
TEST(TransferProgressDialog, ATransferAskedFromAModalWindowShowsOverThatWindow)
{
    QWidget window;
    const TransferProgress progress = MakeTransferProgressDialog(&window, TransferCancel::Offered);
    const QString importing = QStringLiteral("Importing the employees");
    EXPECT_TRUE(progress(importing, 0, 0));
    EXPECT_TRUE(progress(importing, 1, 1));

    QDialog setup;
    QProgressDialog* inSetup = nullptr;
    QTimer::singleShot(0, &setup, [&] {
        EXPECT_TRUE(progress(importing, 0, 0));
        inSetup = setup.findChild<QProgressDialog*>();
        EXPECT_TRUE(progress(importing, 1, 1));
        setup.accept();
    });
    RunModal(setup, &window);
    ASSERT_NE(inSetup, nullptr);
    EXPECT_TRUE(inSetup->isWindow());

    EXPECT_TRUE(progress(importing, 0, 0));
    EXPECT_EQ(window.findChild<QProgressDialog*>(), inSetup);
    EXPECT_TRUE(progress(importing, 1, 1));
}

}  // namespace
}  // namespace korvale
