// Every window of the program shows the texts it takes from data (names, IDs and work groups,
// station names, the company's name, messages, schedule, log and report lines) as written.
// A label or message box that took such a text as markup would have Qt open each file an
// <img> names on the event-loop thread: a pipe blocks the program in open(), a device such as
// /dev/zero has it read until memory runs out. So each window of the gallery is opened with
// such a text in every one of those fields, and every label and message box must be plain
// unless it shows one of the program's fixed texts listed for markup.
#include "WindowGallery.h"

#include "common/ui/MessageBox.h"
#include "common/ui/PlainText.h"
#include "station/ui/MeterPort.h"
#include "station/ui/NameForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace korvale::test {

void PrintTo(const GalleryEntry& entry, std::ostream* out)
{
    *out << entry.name.toStdString();
}

namespace {

// Whether `text`, taken as markup as a tooltip or a What's This text is, loads a picture.
bool loadsPicture(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return false;
    QTextDocument shown;
    shown.setHtml(text);
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().isImageFormat())
                return true;
        }
    }
    return false;
}

// Where a window would take a text as markup: each label or message box whose text is not
// plain, unless the text is one of the program's fixed texts listed for markup, and each
// tooltip or What's This text (of a control, an action or an item of a list or a table) whose
// markup holds a picture. A label without text (the icon of a message box) has nothing to take
// as markup.
QStringList MarkupFaults(const QWidget* window)
{
    QStringList faults;
    const auto tips = [&faults](const QString& where, const QString& toolTip, const QString& whatsThis) {
        for (const QString& tip : {toolTip, whatsThis}) {
            if (loadsPicture(tip))
                faults.append(QStringLiteral("%1 takes its tooltip or What's This \"%2\" as markup").arg(where, tip));
        }
    };
    for (const QAction* action : window->findChildren<const QAction*>())
        tips(QStringLiteral("action \"%1\"").arg(action->text()), action->toolTip(), action->whatsThis());
    QList<const QWidget*> widgets{window};
    for (const QWidget* child : window->findChildren<const QWidget*>())
        widgets.append(child);
    for (const QWidget* widget : widgets) {
        const QString where = QStringLiteral("%1 \"%2\" of \"%3\"")
                                  .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                       window->windowTitle());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->textFormat() != Qt::PlainText && !label->text().isEmpty()
                && !FixedRichTexts().contains(label->text()))
                faults.append(QStringLiteral("%1 may take \"%2\" as markup").arg(where, label->text()));
        }
        if (const auto* box = qobject_cast<const QMessageBox*>(widget); box && box->textFormat() != Qt::PlainText)
            faults.append(QStringLiteral("%1 may take \"%2\" as markup").arg(where, box->text()));
        tips(where, widget->toolTip(), widget->whatsThis());
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel& model = *view->model();
            for (int row = 0; row < model.rowCount(); ++row) {
                for (int column = 0; column < model.columnCount(); ++column) {
                    const QModelIndex item = model.index(row, column);
                    tips(QStringLiteral("%1, item %2,%3").arg(where).arg(row).arg(column),
                         item.data(Qt::ToolTipRole).toString(), item.data(Qt::WhatsThisRole).toString());
                }
            }
        }
    }
    return faults;
}

// The texts the window's controls show as they are: labels, buttons, boxes, lists, tables,
// titles.
QStringList ShownTexts(const QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (const QWidget* widget : window->findChildren<const QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->textFormat() == Qt::PlainText)
            texts.append(label->text());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts.append(button->text());
        else if (const auto* line = qobject_cast<const QLineEdit*>(widget))
            texts.append(line->text());
        else if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
            texts.append(edit->toPlainText().split(QLatin1Char('\n')));
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts.append(group->title());
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts.append(combo->itemText(i));
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel& model = *view->model();
            for (int row = 0; row < model.rowCount(); ++row) {
                for (int column = 0; column < model.columnCount(); ++column)
                    texts.append(model.index(row, column).data().toString());
            }
        }
    }
    return texts;
}

// A named pipe that reports whether anyone opened it. Whoever opens it to read is let through
// at once (to an empty pipe), so a window that opens it ends its read instead of waiting for
// ever and the test can tell.
class PipeTrap {
public:
    explicit PipeTrap(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_writer = std::thread([this] { let(); });
    }

    ~PipeTrap()
    {
        if (!m_made)
            return;
        // The trap's own reader ends the writer's last wait.
        m_ending = true;
        const int reader = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_writer.join();
        if (reader >= 0)
            ::close(reader);
    }

    PipeTrap(const PipeTrap&) = delete;
    PipeTrap& operator=(const PipeTrap&) = delete;

    bool made() const { return m_made; }
    // How many times a reader opened the pipe. A reader's open returns with the writer's, and
    // its read ends only when the writer closes, after the count: a read that has ended has
    // been counted.
    int opened() const { return m_opened; }

private:
    void let()
    {
        while (!m_ending) {
            const int writer = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC);
            if (!m_ending)
                ++m_opened;
            if (writer >= 0)
                ::close(writer);
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_opened{0};
    std::thread m_writer;
};

// Lays out and paints every window of the scene as the screen would show it, with the size
// every control asks for: what a label takes as markup loads its pictures here.
void layOutAndPaint(const std::vector<QWidget*>& windows)
{
    for (QWidget* window : windows) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            widget->sizeHint();
            widget->minimumSizeHint();
        }
        window->adjustSize();
        window->grab();
    }
}

// Keys typed on the main window's name list, each character pressed and released.
void typeOnNameList(NameForm& form, const QString& characters)
{
    for (const QChar c : characters) {
        const bool enter = c == QLatin1Char('\r');
        const int key = enter ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(form.List1N, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(form.List1N, &release);
    }
}

struct Checked {
    QStringList faults;
    QStringList shown;
};

Checked layOutAndCheck(const Scene& scene)
{
    Checked checked;
    const std::vector<QWidget*> windows = scene.windows();
    EXPECT_FALSE(windows.empty());
    layOutAndPaint(windows);
    for (const QWidget* window : windows) {
        checked.faults += MarkupFaults(window);
        checked.shown += ShownTexts(window);
    }
    return checked;
}

// The windows that show a text from data where the test can read it; the others (the title
// windows, the setup windows) show none of the gallery's data, or only in pictures.
const QStringList ShowsData = {
    QStringLiteral("main-window-name-list"),
    QStringLiteral("main-window-badge-entry"),
    QStringLiteral("main-window-station-server"),
    QStringLiteral("test-window"),
    QStringLiteral("test-passed"),
    QStringLiteral("test-failed-with-simulator"),
    QStringLiteral("message"),
    QStringLiteral("message-port-problem"),
    QStringLiteral("message-long"),
    QStringLiteral("message-held-test-with-ten-beneath"),
    QStringLiteral("message-box"),
    QStringLiteral("report-viewer"),
    QStringLiteral("individual-employee-selection"),
    QStringLiteral("all-user-information"),
    QStringLiteral("scheduler"),
};

enum class Planted { Pipe, Device };

class PlainText : public ::testing::TestWithParam<std::tuple<GalleryEntry, Planted>> {};

TEST_P(PlainText, ShowsTextFromDataAsWrittenAndOpensNothing)
{
    const auto& [entry, planted] = GetParam();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const PipeTrap pipe(scratch.filePath(QStringLiteral("pipe")));
    ASSERT_TRUE(pipe.made());
    const QString markup = QStringLiteral("<img src=%1>")
                               .arg(planted == Planted::Pipe ? scratch.filePath(QStringLiteral("pipe"))
                                                             : QStringLiteral("/dev/zero"));

    GalleryStation station(markup);
    const std::unique_ptr<Scene> scene = entry.open(station);
    QCoreApplication::processEvents();
    const Checked checked = layOutAndCheck(*scene);

    EXPECT_EQ(pipe.opened(), 0) << "a window opened the pipe its text names";
    EXPECT_TRUE(checked.faults.isEmpty()) << qPrintable(checked.faults.join(u'\n'));
    if (ShowsData.contains(entry.name)) {
        EXPECT_TRUE(std::any_of(checked.shown.cbegin(), checked.shown.cend(),
                                [&markup](const QString& text) { return text.contains(markup); }))
            << qPrintable(markup) << " is not shown as written among:\n" << qPrintable(checked.shown.join(u'\n'));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PlainText, ::testing::Combine(::testing::ValuesIn(WindowGallery()), ::testing::Values(Planted::Pipe, Planted::Device)),
    [](const ::testing::TestParamInfo<std::tuple<GalleryEntry, Planted>>& row) {
        return QString(std::get<0>(row.param).name).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString()
               + (std::get<1>(row.param) == Planted::Pipe ? "_pipe" : "_device");
    });

// What a user types on the name list is quoted in the message that it names nobody: the
// message shows it as written and opens no pipe or device it names.
TEST(NameList, AnEntryThatNamesNobodyIsQuotedAsWritten)
{
    QTemporaryDir scratch;
    const PipeTrap pipe(scratch.filePath(QStringLiteral("pipe")));
    ASSERT_TRUE(pipe.made());
    for (const QString& source : {scratch.filePath(QStringLiteral("pipe")), QStringLiteral("/dev/zero")}) {
        const QString typed = QStringLiteral("<img src=%1>").arg(source);
        SCOPED_TRACE(qPrintable(typed));
        GalleryStation station;
        station.form->ArrangeMainScreen();
        station.form->showMaximized();
        QCoreApplication::processEvents();
        typeOnNameList(*station.form, typed + QLatin1Char('\r'));
        ASSERT_EQ(station.t.ui.messages.size(), 1u);
        const auto& said = station.t.ui.messages.front();
        ASSERT_TRUE(said.text.contains(typed)) << qPrintable(said.text);

        MessageWindowRequest request;
        request.caption = said.caption;
        request.text = said.text;
        request.designColours = said.designColours;
        request.sizeFactor = said.sizeFactor;
        const Checked checked = layOutAndCheck(*MessageWindow(station, request));
        EXPECT_EQ(pipe.opened(), 0);
        EXPECT_TRUE(checked.faults.isEmpty()) << qPrintable(checked.faults.join(u'\n'));
        EXPECT_TRUE(checked.shown.contains(said.text)) << qPrintable(checked.shown.join(u'\n'));
    }
}

// An employee of the names file whose names are markup, tested by typing a line number: the
// test window shows the names as written and opens no pipe they name.
TEST(NameList, ATestByLineNumberShowsTheNamesAsWritten)
{
    QTemporaryDir scratch;
    const PipeTrap pipe(scratch.filePath(QStringLiteral("pipe")));
    ASSERT_TRUE(pipe.made());
    const QString markup = QStringLiteral("<img src=%1>").arg(scratch.filePath(QStringLiteral("pipe")));

    GalleryStation station(markup);
    station.program.settings.AskPasswordEachTest = FlagFalse;
    station.form->ArrangeMainScreen();
    station.form->showMaximized();
    QCoreApplication::processEvents();
    typeOnNameList(*station.form, QStringLiteral("1\r"));
    ASSERT_NE(station.form->meter().testWindow(), nullptr) << "no test started";

    const std::unique_ptr<Scene> test = RunningTest(station);
    const Checked checked = layOutAndCheck(*test);
    EXPECT_EQ(pipe.opened(), 0);
    EXPECT_TRUE(checked.faults.isEmpty()) << qPrintable(checked.faults.join(u'\n'));
    const QString name = markup + QStringLiteral(", ") + markup;
    EXPECT_TRUE(std::any_of(checked.shown.cbegin(), checked.shown.cend(),
                            [&name](const QString& text) { return text.contains(name); }))
        << qPrintable(checked.shown.join(u'\n'));
}

// The check itself finds a label, a message box and a tooltip left to take a text as markup,
// and passes the program's own plain ones.
TEST(MarkupCheck, ReportsEveryControlThatMayTakeTextAsMarkup)
{
    const QString text = QStringLiteral("Doe, Jane");
    const QString picture = QStringLiteral("<img src=/dev/zero>");
    struct Row {
        const char* what;
        std::function<void(QWidget&)> plant;
        bool reported;
    };
    const Row rows[] = {
        {"label left to guess", [&](QWidget& w) { new QLabel(text, &w); }, true},
        {"rich label without text, as a message box's icon",
         [&](QWidget& w) { (new QLabel(&w))->setTextFormat(Qt::RichText); }, false},
        {"rich label with text",
         [&](QWidget& w) {
             auto* label = new QLabel(&w);
             label->setTextFormat(Qt::RichText);
             label->setText(text);
         },
         true},
        {"plain label", [&](QWidget& w) { new PlainLabel(picture, &w); }, false},
        {"message box left to guess",
         [&](QWidget& w) { new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, &w); }, true},
        {"the program's message box",
         [&](QWidget& w) {
             auto* box = new QMessageBox(&w);
             PrepareMessageBox(*box, picture, BoxButtons::YesNo, BoxIcon::Question, QString());
         },
         false},
        {"tooltip left to guess", [&](QWidget& w) { (new QWidget(&w))->setToolTip(picture); }, true},
        {"plain tooltip", [&](QWidget& w) { SetPlainToolTip(*new QWidget(&w), picture); }, false},
        {"What's This left to guess", [&](QWidget& w) { (new QWidget(&w))->setWhatsThis(picture); }, true},
        {"an action's tooltip left to guess", [&](QWidget& w) { (new QAction(&w))->setToolTip(picture); }, true},
        // Items take their tooltips through the data of their role, which no check of what the
        // built code calls can tell from their texts.
        {"an item's tooltip left to guess",
         [&](QWidget& w) { (new QListWidgetItem(text, new QListWidget(&w)))->setToolTip(picture); }, true},
        {"an item's What's This left to guess",
         [&](QWidget& w) {
             auto* table = new QTableWidget(1, 1, &w);
             auto* item = new QTableWidgetItem(text);
             item->setWhatsThis(picture);
             table->setItem(0, 0, item);
         },
         true},
        {"an item whose text looks like markup",
         [&](QWidget& w) { new QListWidgetItem(picture, new QListWidget(&w)); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QWidget window;
        row.plant(window);
        EXPECT_EQ(!MarkupFaults(&window).isEmpty(), row.reported) << qPrintable(MarkupFaults(&window).join(u'\n'));
    }
}

}  // namespace
}  // namespace korvale::test
