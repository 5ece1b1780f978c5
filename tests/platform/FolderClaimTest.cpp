#include "platform/FolderClaim.h"

#include "LockHoldingProcess.h"
#include "ProgramFolder.h"
#include "platform/SharedFile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace korvale {
namespace {

// A program folder is held by one program at a time: a second claim, from this process or
// another, is refused and learns the holder's process id from the file; the claim goes with its
// holder, also one that died, and the next claim takes the file over. A name that is no file is
// set aside, and a folder where no lock can be made refuses nobody.
TEST(FolderClaim, OneProgramHoldsAFolderAndTheNextTakesItOverOnceItIsGone)
{
    test::ProgramFolder folder;
    const QString path = FolderClaim::filePath(folder.path());
    EXPECT_EQ(path, folder.filePath(QStringLiteral("KORVALE.LCK")));
    const QByteArray ownId = QByteArray::number(qint64(::getpid())) + '\n';

    {
        FolderClaim first;
        ASSERT_EQ(first.claim(folder.path()), FolderClaim::Outcome::Claimed);
        EXPECT_EQ(folder.read(QStringLiteral("KORVALE.LCK")), ownId);
        FolderClaim second;
        EXPECT_EQ(second.claim(folder.path()), FolderClaim::Outcome::HeldElsewhere);
        EXPECT_EQ(second.holder(), qint64(::getpid()));
        first.release();
        EXPECT_EQ(second.claim(folder.path()), FolderClaim::Outcome::Claimed);
    }

    // Another process, which wrote its id, holds it until it ends.
    folder.write(QStringLiteral("KORVALE.LCK"), "4242\n");
    {
        test::LockHoldingProcess other(path);
        ASSERT_TRUE(other.holdsLock());
        FolderClaim claim;
        EXPECT_EQ(claim.claim(folder.path()), FolderClaim::Outcome::HeldElsewhere);
        EXPECT_EQ(claim.holder(), 4242);
    }
    {
        FolderClaim claim;
        EXPECT_EQ(claim.claim(folder.path()), FolderClaim::Outcome::Claimed);
        EXPECT_EQ(folder.read(QStringLiteral("KORVALE.LCK")), ownId) << "the dead holder's id is gone";
    }

    // A dangling link under the name is set aside by name; the claim takes a file of its own.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::symlink("elsewhere", qPrintable(path)), 0);
    {
        FolderClaim claim;
        EXPECT_EQ(claim.claim(folder.path()), FolderClaim::Outcome::Claimed);
        EXPECT_TRUE(sharedNameTaken(folder.filePath(QStringLiteral("ClaimSetAside.txt"))));
        struct stat status {};
        ASSERT_EQ(::lstat(qPrintable(path), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
    }

    FolderClaim nowhere;
    EXPECT_EQ(nowhere.claim(folder.filePath(QStringLiteral("missing/"))), FolderClaim::Outcome::NotPossible);
}

}  // namespace
}  // namespace korvale
