/*
 * Tests how EmployeeWork, the shared record of which employee job holds the turn, decides by the
 * running job whether a requested job may start. Each case opens an EmployeeTurn for one job on a
 * fresh EmployeeWork, then asks work.refusal() for a second job. It then opens a turn for that
 * second job and checks that the granted flag and the refusal text agree. The second test checks
 * that a refused turn frees nothing, and that with two granted enrolments the turn stays taken
 * until both have ended.
 */
#include "common/EmployeeWork.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace korvale;

namespace {

// One text serves every pairing of Import and Export, a job with itself included.
const QString TransferRunning = QStringLiteral(
    "The employees are being imported or exported or the names file is being written.  "
    "Please try again when that has finished.");
const QString ScrubRunningAlready =
    QStringLiteral("The employees are being updated from the remote data base already.");

// Builds the text for two different jobs: the running job's sentence, two spaces, then the shared
// request. For example, tryAgain(Scrubbing) gives "The employees are being updated from the remote
// data base.  Please try again when that has finished."
QString tryAgain(const char* running)
{
    return QString::fromLatin1(running) + QStringLiteral("  Please try again when that has finished.");
}

const char* const Importing = "The employees are being imported from the remote data base.";
const char* const Exporting = "The employees are being exported to the remote data base.";
const char* const Scrubbing = "The employees are being updated from the remote data base.";
const char* const Combining = "The names files are being combined.";
const char* const Certifying = "The certification dates are being updated.";
const char* const Enrolling = "An unknown badge is being added to the user list.";

// The running job holds the turn before the requested one is asked for; refusal holds the exact
// expected text.
struct Case {
    EmployeeJob running;
    EmployeeJob requested;
    std::optional<QString> refusal;  // nothing: allowed
};

using J = EmployeeJob;

}  // namespace

TEST(EmployeeWorkTest, AJobRunningDecidesWhetherAnotherMayStart)
{
    const std::vector<Case> cases = {
        {J::Export, J::Export, TransferRunning},
        {J::Import, J::Export, TransferRunning},
        {J::Export, J::Import, TransferRunning},
        {J::Scrub, J::Scrub, ScrubRunningAlready},
        {J::Scrub, J::Import, tryAgain(Scrubbing)},
        {J::Import, J::Scrub, tryAgain(Importing)},
        {J::Combine, J::Export, tryAgain(Combining)},
        {J::Export, J::Combine, tryAgain(Exporting)},
        {J::CertificationUpdate, J::Scrub, tryAgain(Certifying)},
        {J::Scrub, J::CertificationUpdate, tryAgain(Scrubbing)},
        // An enrolment waits for any bulk job, which would rewrite the table past it.
        {J::Import, J::Enrolment, tryAgain(Importing)},
        {J::Export, J::Enrolment, tryAgain(Exporting)},
        {J::Combine, J::Enrolment, tryAgain(Combining)},
        // While an enrolment is open, only what would replace the whole table is refused.
        {J::Enrolment, J::Import, tryAgain(Enrolling)},
        {J::Enrolment, J::Combine, tryAgain(Enrolling)},
        {J::Enrolment, J::Export, std::nullopt},
        {J::Enrolment, J::Scrub, std::nullopt},
        {J::Enrolment, J::CertificationUpdate, std::nullopt},
        {J::Enrolment, J::Enrolment, std::nullopt},
    };
    // A fresh EmployeeWork for each case keeps any turn from leaking into the next case.
    for (const Case& c : cases) {
        EmployeeWork work;
        const EmployeeTurn running(work, c.running);
        // The first job on an empty work must be granted, so the expectations below test only the
        // second job.
        ASSERT_TRUE(running.granted());
        // The refusal is first asked without taking a turn. The turn itself must then be granted
        // exactly when there is no refusal, and it reports an empty text when granted.
        EXPECT_EQ(work.refusal(c.requested), c.refusal) << int(c.running) << " then " << int(c.requested);
        const EmployeeTurn requested(work, c.requested);
        EXPECT_EQ(requested.granted(), !c.refusal) << int(c.running) << " then " << int(c.requested);
        EXPECT_EQ(requested.refusal(), c.refusal.value_or(QString()));
    }
}

TEST(EmployeeWorkTest, TheTurnIsFreeAgainOnlyWhenItsHolderEnds)
{
    EmployeeWork work;
    {
        const EmployeeTurn exporting(work, J::Export);
        {
            // A refused request must not free the turn it was refused by.
            const EmployeeTurn nested(work, J::Export);
            EXPECT_FALSE(nested.granted());
        }
        // While the export still holds the turn, an import is refused.
        EXPECT_TRUE(work.refusal(J::Import));
    }
    // The export's turn ended with its scope, so an import is allowed again.
    EXPECT_FALSE(work.refusal(J::Import));

    // The optional lets the first enrolment end at a chosen point, after the second one has ended,
    // through reset().
    std::optional<EmployeeTurn> first(std::in_place, work, J::Enrolment);
    {
        const EmployeeTurn second(work, J::Enrolment);
        EXPECT_TRUE(second.granted());
    }
    // The first enrolment is still open after the second one closed.
    EXPECT_EQ(work.refusal(J::Import), tryAgain(Enrolling));
    first.reset();
    // Only once both enrolments have ended are an import and a new enrolment allowed.
    EXPECT_FALSE(work.refusal(J::Import));
    EXPECT_FALSE(work.refusal(J::Enrolment));
}
