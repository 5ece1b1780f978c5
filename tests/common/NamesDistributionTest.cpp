// Sending the names file to the station folders listed in NetList.txt.
#include "common/NamesDistribution.h"

#include "NamesTestData.h"
#include "TestProgram.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Each test starts with a program folder holding NAMES.TXT for three sample employees; the tests
// then build station folders under stations/ and a NetList.txt that names them.
class NamesDistribution : public ::testing::Test {
protected:
    // Members are built before this body runs, so names already holds the file's bytes.
    NamesDistribution() { t.folder.write(QStringLiteral("NAMES.TXT"), names); }

    // A station folder holding one file of its own.
    QString station(const QString& name)
    {
        QDir(t.folder.path()).mkpath(QStringLiteral("stations/") + name);
        const QString folder = t.folder.filePath(QStringLiteral("stations/") + name);
        // The station's own Log.txt keeps its folder from counting as empty, which the send
        // reports as not reached.
        t.folder.write(QStringLiteral("stations/") + name + QStringLiteral("/Log.txt"), "log");
        return folder;
    }

    QByteArray read(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a missing copy never equals names.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::TestProgram t;
    Program& program = t.program;
    const QByteArray names = test::namesFileBytes(test::sampleEmployees(3));
};

TEST_F(NamesDistribution, EveryReachableStationGetsACopyAndTheOthersAreReported)
{
    const QString first = station(QStringLiteral("one"));
    const QString second = station(QStringLiteral("two"));
    const QString empty = t.folder.filePath(QStringLiteral("stations/empty"));
    QDir().mkpath(empty);
    // This folder is never created, so the send cannot reach it.
    const QString unreachable = t.folder.filePath(QStringLiteral("stations/offline"));
    const QString locked = station(QStringLiteral("locked"));
    t.folder.write(QStringLiteral("stations/locked/Names.txt"), "theirs");
    // The station's existing Names.txt is made read-only, so the copy onto it fails and its
    // contents "theirs" must stay.
    QFile::setPermissions(locked + QStringLiteral("/Names.txt"), QFileDevice::ReadOwner);
    // A station that spells its file in capitals keeps that one file.
    const QString capitals = station(QStringLiteral("caps"));
    t.folder.write(QStringLiteral("stations/caps/NAMES.TXT"), "old");

    // The blank entry from the empty QString leads to no message, as the expected list shows.
    const QStringList lines{first, QString(), unreachable, second, empty, locked, capitals};
    t.folder.write(QStringLiteral("NetList.txt"), lines.join(QStringLiteral("\r\n")).toLocal8Bit() + "\r\n");
    SendNamesFileToStations(program.names(), program.messages());

    EXPECT_EQ(read(first + QStringLiteral("/Names.txt")), names);
    EXPECT_EQ(read(second + QStringLiteral("/Names.txt")), names);
    EXPECT_EQ(read(capitals + QStringLiteral("/NAMES.TXT")), names);
    EXPECT_FALSE(QFile::exists(capitals + QStringLiteral("/Names.txt")));
    EXPECT_FALSE(QFile::exists(empty + QStringLiteral("/Names.txt")));
    EXPECT_EQ(read(locked + QStringLiteral("/Names.txt")), "theirs");

    const QString notReached = QStringLiteral(" can not be accessed to send the names.txt file to, or their are no "
                                              "other files in the directory.  Please check the network connections");
    // Reports come in the order of NetList.txt: the unreachable folder, the empty one, then the
    // failed copy.
    const std::vector<QString> expected{
        unreachable + notReached,
        empty + notReached,
        QStringLiteral("Could not copy Names.txt to ") + locked
            + QStringLiteral("/Names.txt.  Make sure the test station names.txt file is not open or write protected."),
    };
    EXPECT_EQ(t.ui.messageTexts(), expected);
    // Every shown message must carry the same ticks value, 13.
    for (const auto& shown : t.ui.messages)
        EXPECT_EQ(shown.ticks, 4 * 3 + 1);
}

TEST_F(NamesDistribution, WithoutAStationListNothingIsSent)
{
    // No NetList.txt was written, so the only result is the message that the list is missing.
    SendNamesFileToStations(program.names(), program.messages());
    EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{QStringLiteral("Could not find the file list file NetList.txt")});
}

TEST_F(NamesDistribution, TheListIsFoundInAnyLetterCase)
{
    const QString first = station(QStringLiteral("one"));
    // The list is named in capitals and ends its line with LF alone; it must still yield exactly
    // this one folder.
    t.folder.write(QStringLiteral("NETLIST.TXT"), first.toLocal8Bit() + "\n");
    EXPECT_EQ(ReadNetList(program.files, program.codePage()).folders, QStringList{first});
    SendNamesFileToStations(program.names(), program.messages());
    EXPECT_EQ(read(first + QStringLiteral("/Names.txt")), names);
    EXPECT_TRUE(t.ui.messages.empty());
}

}  // namespace
}  // namespace korvale
