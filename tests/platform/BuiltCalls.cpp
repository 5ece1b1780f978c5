#include "BuiltCalls.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace korvale::test {

namespace {

// A road taken by built code.
struct RoadTaken {
    QString library;
    QString source;
    QString function;  // where the object keeps the function's code apart (templates, inline
                       // functions, a build with a section per function); else empty
    QString symbol;
    QString road;
    bool fromCode = true;  // else from data: a table of function pointers

    QString where() const
    {
        return library + QStringLiteral(": ") + source
               + (function.isEmpty() ? QString() : QStringLiteral(", in ") + function) + QStringLiteral(": ") + symbol
               + (fromCode ? QString() : QStringLiteral(" (from data)")) + QStringLiteral(" [") + road + u']';
    }
};

// The output of a tool that ran to its end without a failure, else none with `problem` set.
std::optional<QByteArray> toolOutput(const QString& tool, const QStringList& arguments, QString* problem)
{
    QProcess process;
    process.start(tool, arguments);
    // However long the tool takes: a deadline would only tell whether this machine is fast.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *problem = tool + u' ' + arguments.join(u' ') + QStringLiteral(": ")
                   + (process.error() == QProcess::FailedToStart ? QStringLiteral("it did not start")
                                                                 : QString::fromLocal8Bit(process.readAllStandardError()));
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// The target a file was built for: libkorvale_common.a is korvale_common's, and an object file
// lies in its target's folder (CMakeFiles/korvale.dir/main.cpp.o).
QString targetOf(const QString& file)
{
    const QFileInfo info(file);
    if (file.endsWith(QLatin1String(".a")))
        return info.completeBaseName().mid(info.completeBaseName().startsWith(QLatin1String("lib")) ? 3 : 0);
    static const QRegularExpression folder(QStringLiteral("/CMakeFiles/([^/]+)\\.dir/"));
    return folder.match(file).captured(1);
}

// The source an object was compiled from: SystemPrinter.cpp.o is SystemPrinter.cpp's.
QString sourceOf(const QString& object)
{
    const QString name = QFileInfo(object).fileName();
    return name.endsWith(QLatin1String(".o")) ? name.chopped(2) : name;
}

// The function whose code a section holds, where the section is the function's own
// (.text._ZN7korvale...): empty for a section of many.
QString functionOf(const QString& section)
{
    const qsizetype mangled = section.indexOf(QLatin1String("._Z"));
    if (mangled < 0)
        return {};
    const QByteArray name = section.mid(mangled + 1).toLatin1();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(name.constData(), nullptr, nullptr, &status), &std::free);
    return status == 0 ? QString::fromLatin1(demangled.get()) : QString::fromLatin1(name);
}

struct Object {
    QString file;    // the library or object file
    QString member;  // the object in a library; empty for an object file
};

// The objects of `file` that leave a symbol `wanted` matches undefined: the only ones whose
// relocations need reading, as every call to a function of another library does. (A call to
// an inline function the object defines itself, in the end, calls one it does not.)
std::vector<Object> objectsLeavingUndefined(const QString& file, const QRegularExpression& wanted, QString* problem)
{
    const std::optional<QByteArray> listed =
        toolOutput(QStringLiteral("nm"), {QStringLiteral("-C"), QStringLiteral("-u"), file}, problem);
    if (!listed)
        return {};
    std::vector<Object> objects;
    QString member;
    bool taken = false;
    for (const QByteArray& bytes : listed->split('\n')) {
        const QString line = QString::fromLatin1(bytes);
        if (!line.isEmpty() && !line.front().isSpace() && line.endsWith(u':')) {
            member = line.chopped(1);  // a library's next object
            taken = false;
            continue;
        }
        const QString entry = line.trimmed();
        if (taken || !entry.startsWith(QLatin1String("U ")) || !wanted.match(entry.mid(2)).hasMatch())
            continue;
        taken = true;
        objects.push_back({file, file.endsWith(QLatin1String(".a")) ? member : QString()});
    }
    return objects;
}

// Each symbol an object's relocations refer to, with the section the reference lies in.
std::vector<std::pair<QString, QString>> relocations(const Object& object, const QTemporaryDir& scratch, QString* problem)
{
    QString objectFile = object.file;
    if (!object.member.isEmpty()) {
        const std::optional<QByteArray> bytes =
            toolOutput(QStringLiteral("ar"), {QStringLiteral("p"), object.file, object.member}, problem);
        if (!bytes)
            return {};
        objectFile = scratch.filePath(QStringLiteral("object.o"));
        QFile out(objectFile);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*bytes) != bytes->size()) {
            *problem = QStringLiteral("could not write ") + objectFile;
            return {};
        }
    }
    const std::optional<QByteArray> dump = toolOutput(
        QStringLiteral("objdump"), {QStringLiteral("-r"), QStringLiteral("-C"), QStringLiteral("-w"), objectFile}, problem);
    if (!dump)
        return {};
    static const QRegularExpression header(QStringLiteral("^RELOCATION RECORDS FOR \\[(.*)\\]:$"));
    // OFFSET TYPE VALUE, the value a symbol with an addend after it.
    static const QRegularExpression record(QStringLiteral("^[0-9a-f]+\\s+\\S+\\s+(.*?)(?:[+-]0x[0-9a-f]+)?$"));
    std::vector<std::pair<QString, QString>> found;
    QString section;
    for (const QByteArray& bytes : dump->split('\n')) {
        const QString line = QString::fromLatin1(bytes).trimmed();
        if (const QRegularExpressionMatch match = header.match(line); match.hasMatch()) {
            section = match.captured(1);
            continue;
        }
        if (const QRegularExpressionMatch match = record.match(line); match.hasMatch() && !section.isEmpty())
            found.emplace_back(section, match.captured(1));
    }
    return found;
}

QRegularExpression anchored(const QString& pattern)
{
    return QRegularExpression(QStringLiteral("^(?:%1)").arg(pattern));
}

// The roads that the code and data of `files` (static libraries, object files) take; none,
// with `problem` set, when they could not be read.
std::vector<RoadTaken> RoadsTaken(const QStringList& files, std::span<const Road> roads, QString* problem)
{
    std::vector<QRegularExpression> patterns;
    QStringList every;
    for (const Road& road : roads) {
        patterns.push_back(anchored(QString::fromLatin1(road.symbols)));
        every.append(QString::fromLatin1(road.symbols));
    }
    const QRegularExpression wanted = anchored(every.join(u'|'));
    const QTemporaryDir scratch;

    std::set<std::tuple<QString, QString, QString, QString, QString, bool>> seen;
    std::vector<RoadTaken> taken;
    for (const QString& file : files) {
        if (!QFileInfo(file).isFile()) {
            *problem = QStringLiteral("not built: ") + file;
            return {};
        }
        for (const Object& object : objectsLeavingUndefined(file, wanted, problem)) {
            for (const auto& [section, symbol] : relocations(object, scratch, problem)) {
                const bool fromCode = section.startsWith(QLatin1String(".text"));
                // Debugging information and unwinding tables refer to code without calling it.
                if (!fromCode && !section.startsWith(QLatin1String(".data"))
                    && !section.startsWith(QLatin1String(".rodata")))
                    continue;
                for (size_t i = 0; i < roads.size(); ++i) {
                    if ((roads[i].codeOnly && !fromCode) || !patterns[i].match(symbol).hasMatch())
                        continue;
                    RoadTaken road{targetOf(file), sourceOf(object.member.isEmpty() ? file : object.member),
                                   fromCode ? functionOf(section) : QString(), symbol, QString::fromLatin1(roads[i].name),
                                   fromCode};
                    if (seen.emplace(road.library, road.source, road.function, road.symbol, road.road, road.fromCode).second)
                        taken.push_back(std::move(road));
                }
            }
        }
        if (!problem->isEmpty())
            return {};
    }
    return taken;
}

}  // namespace

QStringList BuiltProgramFiles(const QStringList& skipped)
{
    QStringList files;
    for (const QString& file : QStringLiteral(KORVALE_BUILT_FILES).split(u'|', Qt::SkipEmptyParts)) {
        if (!skipped.contains(targetOf(file)))
            files.append(file);
    }
    return files;
}

void ExpectOnlyAllowedRoads(const QStringList& files, std::span<const Road> roads, std::span<const AllowedRoad> allowed,
                            const char* advice)
{
    ASSERT_GT(files.size(), 15) << "the build gave the libraries of the program";
    QString problem;
    const std::vector<RoadTaken> taken = RoadsTaken(files, roads, &problem);
    ASSERT_TRUE(problem.isEmpty()) << qPrintable(problem);

    QStringList bypasses;
    std::vector<bool> used(allowed.size(), false);
    for (const RoadTaken& road : taken) {
        bool allowedHere = false;
        for (size_t i = 0; i < allowed.size(); ++i) {
            if (road.library == QLatin1String(allowed[i].library) && road.source == QLatin1String(allowed[i].source)
                && road.road == QLatin1String(allowed[i].road)) {
                allowedHere = true;
                used[i] = true;
            }
        }
        if (!allowedHere)
            bypasses.append(road.where());
    }
    EXPECT_TRUE(bypasses.isEmpty()) << advice << ":\n" << qPrintable(bypasses.join(u'\n'));
    for (size_t i = 0; i < allowed.size(); ++i) {
        EXPECT_TRUE(used[i]) << "An allowed road that no code takes any more: " << allowed[i].library << ", "
                             << allowed[i].source << ", " << allowed[i].road;
    }
}

void ExpectPlantedRoadsFound(std::span<const Road> roads, std::span<const PlantedRoad> planted,
                             std::span<const char* const> harmless)
{
    QString problem;
    const std::vector<RoadTaken> taken = RoadsTaken({QStringLiteral(KORVALE_PLANTED_BYPASSES)}, roads, &problem);
    ASSERT_TRUE(problem.isEmpty()) << qPrintable(problem);
    const auto takenIn = [&taken](const char* function, const char* road) {
        const QLatin1String name(function);
        // A template's code lies apart from its caller's, under the template's own name.
        const bool instantiated = name.contains(u'<');
        return std::any_of(taken.begin(), taken.end(), [&](const RoadTaken& t) {
            return (instantiated ? t.function.contains(name)
                                 : t.function.startsWith(QStringLiteral("korvale::planted::%1(").arg(name)))
                   && (!road || t.road == QLatin1String(road));
        });
    };
    for (const PlantedRoad& bypass : planted)
        EXPECT_TRUE(takenIn(bypass.function, bypass.road)) << bypass.function << " is not found taking " << bypass.road;
    for (const char* function : harmless)
        EXPECT_FALSE(takenIn(function, nullptr)) << function << " takes no road";
    for (const RoadTaken& t : taken)
        EXPECT_TRUE(t.fromCode) << "a vtable calls nothing: " << qPrintable(t.where());
}

}  // namespace korvale::test
