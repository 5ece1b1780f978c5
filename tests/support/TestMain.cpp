#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Tests of the core libraries get an event loop and no windows: they link no window library.
int main(int argc, char* argv[])
{
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    // What the program keeps in the user's own folder goes to one of the run's own.
    QTemporaryDir stateDir;
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateDir.path()));
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
