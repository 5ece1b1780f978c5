#pragma once

#include "LoopbackProxy.h"
#include "TestProgram.h"
#include "common/Job.h"
#include "mail/ui/AutoFrm.h"

#include <QDateTime>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>

namespace korvale::test {

// The scheduler with a long report due, whose tick comes once `proxy` has stalled a
// connection: from inside the wait of the remote call that stalled, as a tick that falls due
// then would. The report's work goes on until release() (or, nested in that wait, for a
// minute); `atStart` runs as the report starts.
class ReportDueOnStall {
public:
    ReportDueOnStall(TestProgram& t, LoopbackProxy& proxy, std::function<void()> atStart)
        : m_due(dueOnMonday(t))
        , m_scheduler(t.program, {}, tasks(std::move(atStart)))
    {
        m_scheduler.Form_Load();
        m_scheduler.StartBut_Click();
        m_scheduler.Timer1->stop();
        QObject::connect(&m_tickOnStall, &QTimer::timeout, &m_scheduler, [this, &proxy] {
            if (proxy.stalled() > 0) {
                m_tickOnStall.stop();
                m_scheduler.Timer1_Timer();
            }
        });
        m_tickOnStall.start(10);
    }

    ~ReportDueOnStall() { m_scheduler.Form_Unload(); }

    bool tickCame() const { return !m_tickOnStall.isActive(); }
    bool ended() const { return m_ended; }
    void release() { m_work->set_value(); }
    AutoFrm& scheduler() { return m_scheduler; }

private:
    static bool dueOnMonday(TestProgram& t)
    {
        t.clock.set(QDateTime(QDate(2026, 3, 16), QTime(9, 0, 0)));  // a Monday
        t.folder.write(QStringLiteral("GENREPORTS.TXT"), "mo 7:00 logsort ALL no\r\n");
        return true;
    }

    ScheduledTasks tasks(std::function<void()> atStart)
    {
        ScheduledTasks tasks;
        tasks[ScheduledReportType::LogSort] = [this, atStart = std::move(atStart)](const ReportParameters&) {
            atStart();
            RunJob([done = m_work->get_future().share()](JobControl&) {
                return done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
            });
            m_ended = true;
            return TaskRun::said(QStringLiteral("LogSort was run"));
        };
        return tasks;
    }

    std::shared_ptr<std::promise<void>> m_work = std::make_shared<std::promise<void>>();
    bool m_ended = false;
    bool m_due;
    AutoFrm m_scheduler;
    QTimer m_tickOnStall;
};

}  // namespace korvale::test
