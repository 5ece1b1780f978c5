#pragma once

#include "mail/ScheduledTasks.h"

class QWidget;

namespace korvale {

class Program;
class RemoteDatabaseReports;

// The scheduled tasks that run in windows of other subsystems or use the remote databases:
// the merge of the stations' logs, the combine of their names files, the training report and
// the update of the employees from the remote employee database. The windows show over
// `parent`; without `remote` the last two are not set up.
ScheduledTasks WindowTasks(Program& program, QWidget* parent, RemoteDatabaseReports* remote);

}  // namespace korvale
