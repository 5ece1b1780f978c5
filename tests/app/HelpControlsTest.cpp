// Each help text that a window's Help button (or the Help menu) opens names the window's
// controls by their captions, in double quotes: every caption it quotes is a control of the
// window it helps with (or of the window it sends the user to), so a help text never sends a
// user after a box or a button the window does not have.
#include "HelpControls.h"
#include "WindowGallery.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace korvale::test {
namespace {

struct HelpRow {
    const char* help;                   // in help/
    std::vector<const char*> windows;   // names of the window gallery
    QStringList notControls;            // what the help quotes that is no control
};

const std::vector<HelpRow>& HelpRows()
{
    static const std::vector<HelpRow> rows = {
        {"HELP.TXT",
         {"main-window-name-list", "all-user-information"},
         // "if switch": the test window's word for the straps of an employee with neither ticked
         {QStringLiteral("Sorry your ID was not found"), QStringLiteral("DipSw"), QStringLiteral("Exempt"),
          QStringLiteral("if switch")}},
        {"HelpConfig.TXT", {"general-configuration"}, {QStringLiteral("Com port problem.")}},
        {"HelpReader.TXT", {"employee-selection-configuration"}, {}},
        {"HelpMultipleStations.TXT",
         {"multiple-reader-configuration", "employee-selection-configuration"},
         {QStringLiteral("Setup problem."), QStringLiteral("Com port problem."), QStringLiteral(":"),
          QStringLiteral("No such file or directory"), QStringLiteral("Permission denied"),
          // labels of the settings file's station block, which the help tells how to copy
          QStringLiteral("Number of remote meters"), QStringLiteral("Name of remote meter"),
          QStringLiteral("Exit relay")}},
        {"HelpVacation.TXT", {"leave-editor"}, {QStringLiteral("A")}},
        {"HelpAutoGen.TXT",
         {"scheduler", "email-methods"},
         {QStringLiteral(";"), QStringLiteral("no"), QStringLiteral("<subject>"), QStringLiteral(", Smtp spare param2"),
          QStringLiteral("1, Smtp spare param2"), QStringLiteral("- stopped")}},
    };
    return rows;
}

QString helpText(const char* name)
{
    QFile file(QStringLiteral(KORVALE_HELP_FOLDER) + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The control texts of the gallery's windows of that name, each opened as the program opens it.
QStringList controlsOf(const std::vector<const char*>& names)
{
    QStringList texts;
    for (const char* name : names) {
        const auto& gallery = WindowGallery();
        const auto entry = std::find_if(gallery.begin(), gallery.end(),
                                        [&](const GalleryEntry& e) { return e.name == QLatin1String(name); });
        if (entry == gallery.end()) {
            ADD_FAILURE() << "no window " << name << " in the gallery";
            continue;
        }
        GalleryStation station;
        const std::unique_ptr<Scene> scene = entry->open(station);
        QCoreApplication::processEvents();
        texts += ControlTexts(scene->windows());
    }
    return texts;
}

TEST(HelpControls, EveryControlAHelpTextQuotesIsInItsWindow)
{
    for (const HelpRow& row : HelpRows()) {
        const QString help = helpText(row.help);
        ASSERT_FALSE(help.isEmpty()) << row.help;
        const QStringList faults = HelpControlFaults(help, controlsOf(row.windows), row.notControls);
        EXPECT_TRUE(faults.isEmpty()) << row.help << ":\n  " << qPrintable(faults.join(QStringLiteral("\n  ")));
    }
}

// The check itself: a caption the window lacks, a help that quotes nothing of the window and a
// window without controls are faults; captions match without their "&", ":" and blank runs.
TEST(HelpControls, TheCheckFindsACaptionTheWindowLacks)
{
    const QStringList controls = controlsOf({"employee-selection-configuration"});
    ASSERT_TRUE(controls.contains(QStringLiteral("Edit reader params")));
    ASSERT_TRUE(controls.contains(QStringLiteral("Identify Employee")));  // "Identify  Employee"

    const QString reader = helpText("HelpReader.TXT");
    EXPECT_TRUE(HelpControlFaults(reader, controls, {}).isEmpty());
    EXPECT_EQ(HelpControlFaults(reader + QStringLiteral("Tick \"Identify by ID\" for IDs.\n"), controls, {}),
              QStringList{QStringLiteral("\"Identify by ID\" names no control of the window")});
    EXPECT_EQ(HelpControlFaults(QStringLiteral("Press OK.\n"), controls, {}),
              QStringList{QStringLiteral("the help quotes no control of the window")});
    EXPECT_FALSE(HelpControlFaults(reader, {}, {}).isEmpty());
    EXPECT_EQ(HelpControlFaults(QStringLiteral("\"Company\n   Name:\" and \"Save\"."), {QStringLiteral("Company Name")},
                                {QStringLiteral("Save")}),
              QStringList());
    EXPECT_EQ(QuotedTexts(QStringLiteral("a \"b  c\" d \"e\nf\"")), (QStringList{QStringLiteral("b c"), QStringLiteral("e f")}));
}

}  // namespace
}  // namespace korvale::test
