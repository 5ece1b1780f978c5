#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace korvale::test {

// A fresh program folder for one test. The program takes its folder from the current
// folder, so the test runs inside it; the previous folder comes back at the end.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // The folder with a trailing "/", as the program spells its folder.
    QString path() const;
    QString filePath(const QString& name) const;

    void write(const QString& name, const QByteArray& contents) const;
    // Makes the file `size` bytes long as truncate does: what is added is a hole of zeros, which
    // takes no disk.
    void extend(const QString& name, qint64 size) const;
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

}  // namespace korvale::test
