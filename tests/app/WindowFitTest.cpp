// Every window of the program, opened as the program opens it, on the screen and with the
// fonts this run has (CTest runs the table on a 1280x1024 and a 1024x768 screen, with the
// desktop's fonts and with other faces for "Arial", "Courier" and the rest): every text shows
// whole, every control lies in its window, every window on the screen, windows shown
// together leave each other's buttons free, what a window lines up stays lined up, and no
// window's chain of owners comes back on itself (the next modal window would walk it for ever).
//
// With KORVALE_WINDOW_PICTURES naming a folder, each scene is also saved there as a picture of
// the screen (scripts/screenshots).
#include "ScenePicture.h"
#include "TransientLoops.h"
#include "WindowFit.h"
#include "WindowGallery.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include <gtest/gtest.h>

namespace korvale::test {

void PrintTo(const GalleryEntry& entry, std::ostream* out)
{
    *out << entry.name.toStdString();
}

namespace {

class WindowFit : public ::testing::TestWithParam<GalleryEntry> {};

QString joined(const QStringList& faults)
{
    return faults.isEmpty() ? QString() : QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "));
}

TEST_P(WindowFit, ShowsItsTextsWholeOnTheScreen)
{
    GalleryStation station;
    const std::unique_ptr<Scene> scene = GetParam().open(station);
    QCoreApplication::processEvents();
    const std::vector<QWidget*> windows = scene->windows();
    ASSERT_FALSE(windows.empty());

    for (const QWidget* window : windows) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                    .arg(window->windowTitle())
                                    .arg(window->x())
                                    .arg(window->y())
                                    .arg(window->width())
                                    .arg(window->height())));
        EXPECT_EQ(window->screen(), QGuiApplication::primaryScreen());
        const QStringList textFaults = TextFitFaults(window);
        EXPECT_TRUE(textFaults.isEmpty()) << qPrintable(joined(textFaults));
        const QStringList screenFaults = ScreenFitFaults(window);
        EXPECT_TRUE(screenFaults.isEmpty()) << qPrintable(joined(screenFaults));
    }
    const QStringList covered = CoveredButtonFaults(windows);
    EXPECT_TRUE(covered.isEmpty()) << qPrintable(joined(covered));
    const QStringList looping = TransientLoops();
    EXPECT_TRUE(looping.isEmpty()) << "owners that loop:" << qPrintable(joined(looping));
    if (GetParam().layoutFaults) {
        const QStringList layoutFaults = GetParam().layoutFaults(windows);
        EXPECT_TRUE(layoutFaults.isEmpty()) << qPrintable(joined(layoutFaults));
    }

    if (const QString folder = qEnvironmentVariable("KORVALE_WINDOW_PICTURES"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(ScenePicture(windows).save(QDir(folder).filePath(GetParam().name + QStringLiteral(".png"))));
    }
}

// Test names are the pictures' names with "_" for "-".
INSTANTIATE_TEST_SUITE_P(Windows, WindowFit, ::testing::ValuesIn(WindowGallery()),
                         [](const ::testing::TestParamInfo<GalleryEntry>& entry) {
                             return QString(entry.param.name).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

}  // namespace
}  // namespace korvale::test
