#include "admin/ui/BackgroundWork.h"

#include "admin/ProgressLabels.h"
#include "common/Job.h"

#include <QLabel>

#include <memory>
#include <new>

namespace korvale {

std::optional<Outcome> RunShowingProgress(int count, const std::vector<QLabel*>& labels,
                           std::function<Outcome(ProgressLabels& progress)> work,
                           const std::function<void(const QStringList& texts)>& tick)
{
    // Shared with the work, which may outlive this wait.
    auto progress = std::make_shared<ProgressLabels>(count);
    const auto show = [&] {
        const QStringList texts = progress->texts();
        for (size_t i = 0; i < labels.size(); ++i) {
            if (labels[i] && !texts[qsizetype(i)].isNull())
                labels[i]->setText(texts[qsizetype(i)]);
        }
        if (tick)
            tick(texts);
    };
    JobOptions options;
    options.whileWaiting = [&show](const JobControl&) { show(); };
    const JobOutcome<Outcome> ran = RunJob(
        [progress, work = std::move(work)](JobControl&) {
            // Work over large files may find no more memory to be had: it then stops and says so.
            try {
                return work(*progress);
            } catch (const std::bad_alloc&) {
                return Outcome::failed(QStringLiteral("There was not enough memory to finish, so the work was stopped."),
                                       2);
            }
        },
        options);
    if (!ran.finished())
        return std::nullopt;
    show();
    return ran.result;
}

}  // namespace korvale
