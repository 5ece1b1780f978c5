#include "StoppableServer.h"

#include <QProcess>
#include <QtGlobal>

#include <cstdio>

namespace korvale::test {

StoppableServer::StoppableServer(const char* programVariable)
    : m_program(qEnvironmentVariable(programVariable))
{
}

StoppableServer::~StoppableServer()
{
    QString why;
    if (m_stopped && !run(QStringLiteral("start"), &why))
        std::fprintf(stderr, "The stopped test server did not start again: %s\n", qPrintable(why));
}

bool StoppableServer::stop(QString* why)
{
    // Started again at the end even when the stop seemed to fail: it may have stopped all the same.
    m_stopped = true;
    return run(QStringLiteral("stop"), why);
}

bool StoppableServer::run(const QString& argument, QString* why)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(m_program, {argument});
    const bool done = program.waitForFinished(-1) && program.exitStatus() == QProcess::NormalExit
                      && program.exitCode() == 0;
    if (!done && why)
        *why = QString::fromLocal8Bit(program.readAll()) + program.errorString();
    return done;
}

}  // namespace korvale::test
