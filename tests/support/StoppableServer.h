#pragma once

#include <QString>

namespace korvale::test {

// A PostgreSQL server that scripts/test starts for one test to stop mid-run, handled through the
// program it wrote for that server (named by an environment variable). A server this stopped is
// started again on its own port when the object goes, so the test can run again.
class StoppableServer {
public:
    explicit StoppableServer(const char* programVariable);
    ~StoppableServer();
    StoppableServer(const StoppableServer&) = delete;
    StoppableServer& operator=(const StoppableServer&) = delete;

    // False when scripts/test wrote no program for it.
    bool available() const { return !m_program.isEmpty(); }
    // Stops the server and waits until it has; false, with the program's words in `why`, when it did not.
    bool stop(QString* why = nullptr);

private:
    bool run(const QString& argument, QString* why);

    QString m_program;
    bool m_stopped = false;
};

}  // namespace korvale::test
