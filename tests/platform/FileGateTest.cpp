// Every file of the program folder and the shared folders is opened through the gate of the
// platform layer (platform/SharedFile.h, and the writers built on it). Code outside that layer
// that opens a file by another road is found here, but for the few roads listed below with
// the reason each is safe.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace korvale {
namespace {

// The roads by which code can open a file by its name.
const struct Road {
    const char* name;
    const char* pattern;
} Roads[] = {
    {"a Qt file opened by its name", R"(\.open\(\s*(QIODevice|QIODeviceBase|QFile|QFileDevice)::)"},
    {"QFile::copy", R"(\bQFile::copy\s*\()"},
    {"QSaveFile", R"(\bQSaveFile\b)"},
    {"QTemporaryFile", R"(\bQTemporaryFile\b)"},
    {"QLockFile", R"(\bQLockFile\b)"},
    {"QSettings", R"(\bQSettings\b)"},
    {"::open", R"((?<![\w:])::open(at|64)?\s*\()"},
    {"creat", R"(\bcreat\s*\()"},
    {"fopen", R"(\b(fopen|freopen|fdopen)\s*\()"},
    {"a standard file stream", R"(\bstd::(i|o)?fstream\b|\bstd::filebuf\b)"},
};

// A road allowed in one file (its header and its source), and why it is safe there.
const struct Allowed {
    const char* file;  // under src/, without the extension
    const char* road;
    const char* reason;
} AllowedRoads[] = {
    {"reports/ReportFiles", "QTemporaryFile",
     "a report is written into a fresh file that it creates exclusively (O_EXCL) under a random name beside "
     "the report, so no link, pipe or device can stand under that name; it then replaces the report by rename"},
    {"reports/EntireLog", "QTemporaryFile",
     "the filtered copy of the log is made as a report is, in a fresh file created exclusively beside it"},
    {"station/ui/StartUp", "QLockFile",
     "the lock that keeps a second copy from starting lies in the user's own runtime folder, which no one "
     "else can write, and is created exclusively"},
    {"app/FileClock", "a Qt file opened by its name",
     "the clock file of the test seams, named by the tests' environment, in a build users never get"},
};

struct Found {
    QString file;
    int line;
    QString road;
};

// Comments and string literals say nothing about what the code opens.
QString codeOnly(const QString& text)
{
    static const QRegularExpression noise(
        QStringLiteral(R"re(//[^\n]*|/\*.*?\*/|R"\(.*?\)"|"(\\.|[^"\\\n])*"|'(\\.|[^'\\\n])*')re"),
        QRegularExpression::DotMatchesEverythingOption);
    QString code = text;
    for (auto it = noise.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Kept as long as it was, with its line ends, so that line numbers stay.
        QString blank = match.captured();
        for (QChar& c : blank) {
            if (c != u'\n')
                c = u' ';
        }
        code.replace(match.capturedStart(), match.capturedLength(), blank);
    }
    return code;
}

std::vector<Found> roadsIn(const QString& file, const QString& text)
{
    std::vector<Found> found;
    const QString code = codeOnly(text);
    for (const Road& road : Roads) {
        const QRegularExpression pattern(QString::fromLatin1(road.pattern));
        for (auto it = pattern.globalMatch(code); it.hasNext();) {
            const qsizetype at = it.next().capturedStart();
            found.push_back({file, int(QStringView(code).first(at).count(u'\n') + 1), QString::fromLatin1(road.name)});
        }
    }
    return found;
}

// The scan finds each road and passes over what opens no file by its name.
TEST(FileGate, TheScanFindsEveryRoadAndOnlyThose)
{
    const struct {
        const char* code;
        const char* road;  // none: no road
    } cases[] = {
        {"QFile file(path); file.open(QIODevice::ReadOnly);", "a Qt file opened by its name"},
        {"if (QFile(path).open(QFile::ReadOnly))", "a Qt file opened by its name"},
        {"log.open( QIODeviceBase::WriteOnly | QIODevice::Append)", "a Qt file opened by its name"},
        {"QFile::copy(from, to);", "QFile::copy"},
        {"QSaveFile out(path);", "QSaveFile"},
        {"QTemporaryFile copy;", "QTemporaryFile"},
        {"QLockFile lock(path);", "QLockFile"},
        {"QSettings ini(path);", "QSettings"},
        {"const int fd = ::open(name, O_RDONLY);", "::open"},
        {"fd = ::openat(AT_FDCWD, name, O_RDONLY);", "::open"},
        {"creat(name, 0644);", "creat"},
        {"FILE* f = fopen(name, \"r\");", "fopen"},
        {"std::ifstream in(name);", "a standard file stream"},
        {"file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);", nullptr},
        {"if (!port.open()) return;", nullptr},
        {"odbc::Connection::open(connect, timeout);", nullptr},
        {"bool ReportFileWriter::open(const QString& path);", nullptr},
        {"// QFile(path).open(QIODevice::ReadOnly) would follow a link", nullptr},
        {"tell(\"could not fopen(x)\");", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::vector<Found> found = roadsIn(QStringLiteral("x.cpp"), QString::fromLatin1(c.code));
        if (!c.road) {
            EXPECT_TRUE(found.empty()) << qPrintable(found.front().road);
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found.front().road, QString::fromLatin1(c.road));
        }
    }
}

TEST(FileGate, NoCodeOutsideThePlatformLayerOpensAFileByAnotherRoad)
{
    const QString source = QStringLiteral(KORVALE_SOURCE_FOLDER);
    std::vector<Found> found;
    qsizetype scanned = 0;
    QDirIterator it(source, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = path.mid(source.size());
        if (file.startsWith(QLatin1String("platform/")))
            continue;
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(path);
        ++scanned;
        for (Found& road : roadsIn(file, QString::fromUtf8(in.readAll())))
            found.push_back(std::move(road));
    }
    ASSERT_GT(scanned, 100) << "the source folder was not found: " << KORVALE_SOURCE_FOLDER;

    std::vector<bool> used(std::size(AllowedRoads), false);
    QStringList bypasses;
    for (const Found& road : found) {
        bool allowed = false;
        for (size_t i = 0; i < std::size(AllowedRoads); ++i) {
            if (road.file.first(road.file.lastIndexOf(u'.')) == QLatin1String(AllowedRoads[i].file)
                && road.road == QLatin1String(AllowedRoads[i].road)) {
                allowed = true;
                used[i] = true;
            }
        }
        if (!allowed)
            bypasses << QStringLiteral("%1:%2: %3").arg(road.file).arg(road.line).arg(road.road);
    }
    EXPECT_TRUE(bypasses.isEmpty()) << "Open these files through platform/SharedFile.h (or add a reasoned "
                                       "exception here):\n"
                                    << qPrintable(bypasses.join(u'\n'));
    for (size_t i = 0; i < std::size(AllowedRoads); ++i) {
        EXPECT_TRUE(used[i]) << "An allowed road that no code takes any more: " << AllowedRoads[i].file << ", "
                             << AllowedRoads[i].road;
    }
}

}  // namespace
}  // namespace korvale
