#pragma once

#include "reports/TrainingReport.h"

#include <functional>

namespace korvale {

class Program;

// Reads the passed trainings of a training data base: every distinct user name, first and
// last name and date of last completion of a course, completed after 1 January 2001, in the
// data base's order, read forward only. The query is fixed; the date travels as a parameter.
// Each record has its training date; its new expiry is the caller's to work out.
// False when the data base could not be opened, the query failed, or a row held no name or
// no date.
bool ReadTrainingDatabase(const QString& connectString, std::chrono::seconds loginTimeout,
                          const TrainingRecordSink& apply);

// The import and writing of the training report from the program's training source, with
// the remote employee database told of every passed training when it is read first or always.
// Taken on the event loop; the writing runs on any thread, once, and leaves the run for
// FinishTrainingReport on the event loop.
using TrainingWriting = std::function<TrainingRun()>;
TrainingWriting PrepareTrainingWriting(Program& program, const ReportParameters& parameters);

}  // namespace korvale
