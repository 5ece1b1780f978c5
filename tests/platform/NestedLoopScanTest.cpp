// Every loop of events nested in another runs as an open wait, so that work asked for during
// it starts after it: a check over the program's sources that fails when new code lets events
// run by another road.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// The roads by which code runs events inside a handler.
const struct Road {
    const char* name;
    QRegularExpression pattern;
} Roads[] = {
    {"processEvents", QRegularExpression(QStringLiteral("\\b(processEvents|sendPostedEvents)\\s*\\("))},
    {"QEventLoop", QRegularExpression(QStringLiteral("\\bQEventLoop\\b"))},
    {"exec", QRegularExpression(QStringLiteral("\\bexec\\s*\\("))},
};

// Where a road is taken on purpose, relative to src/, and why that is no wait that bypasses
// the count.
const struct Exception {
    const char* file;
    const char* road;
    const char* reason;
} Exceptions[] = {
    {"platform/OpenWaits.h", "QEventLoop", "the gate itself: it runs a loop as an open wait"},
    {"platform/OpenWaits.cpp", "QEventLoop", "the gate itself: it runs a loop as an open wait"},
    {"platform/OpenWaits.cpp", "exec", "the gate itself: it runs a loop as an open wait"},
    {"platform/Clock.cpp", "QEventLoop", "the retry pause makes its loop and runs it through the gate"},
    {"common/Job.cpp", "QEventLoop", "a job's wait makes its loop and runs it through the gate"},
    {"common/ui/ModalDialog.cpp", "exec", "a modal window waits on a person, not on a peer, and has no deadline"},
    {"app/main.cpp", "exec", "the program's own event loop, which no other loop is nested in"},
    {"launcher/main.cpp", "exec", "the launcher's window is its program's only event loop"},
};

// The code of a line, without what a line comment says.
QString codeOf(const QString& line)
{
    const qsizetype comment = line.indexOf(QStringLiteral("//"));
    return comment < 0 ? line : line.left(comment);
}

TEST(NestedLoops, EveryLoopNestedInAnotherRunsAsAnOpenWait)
{
    const QString root = QStringLiteral(KORVALE_SOURCE_FOLDER);
    QSet<QString> allowed;
    for (const Exception& e : Exceptions)
        allowed.insert(QString::fromLatin1(e.file) + u'|' + QString::fromLatin1(e.road));

    QStringList bypasses;
    QSet<QString> used;
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = path.mid(root.size());
        QFile source(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << qPrintable(path);
        ++files;
        int number = 0;
        for (const QByteArray& bytes : source.readAll().split('\n')) {
            ++number;
            const QString code = codeOf(QString::fromUtf8(bytes));
            for (const Road& road : Roads) {
                if (!road.pattern.match(code).hasMatch())
                    continue;
                const QString key = file + u'|' + QString::fromLatin1(road.name);
                if (allowed.contains(key))
                    used.insert(key);
                else
                    bypasses.append(file + u':' + QString::number(number) + QStringLiteral(": ") + code.trimmed());
            }
        }
    }
    EXPECT_GT(files, 100) << "the sources were not found under " << qPrintable(root);
    EXPECT_TRUE(bypasses.isEmpty()) << "events run outside an open wait (run the loop through RunWaitLoop, or wait "
                                       "with Clock::waitLettingEventsRun):\n"
                                    << qPrintable(bypasses.join(u'\n'));
    // An exception no code needs any more goes from the list.
    for (const QString& key : allowed)
        EXPECT_TRUE(used.contains(key)) << "no longer needed: " << qPrintable(key);
}

}  // namespace
}  // namespace korvale
