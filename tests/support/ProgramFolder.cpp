/*
 * Makes a temporary folder the current folder for the test's lifetime and restores the previous
 * current folder at the end. The file helpers resolve names inside it, and gtest assertions report
 * failed writes and resizes.
 */
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace korvale::test {

ProgramFolder::ProgramFolder()
    : m_previous(QDir::currentPath())
{
    // The failure is recorded but construction goes on.
    EXPECT_TRUE(m_dir.isValid());
    QDir::setCurrent(m_dir.path());
}

ProgramFolder::~ProgramFolder()
{
    // Runs before the temporary folder is removed, so the folder is no longer current when
    // deleted.
    QDir::setCurrent(m_previous);
}

QString ProgramFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString ProgramFolder::filePath(const QString& name) const
{
    return path() + name;
}

void ProgramFolder::write(const QString& name, const QByteArray& contents) const
{
    QFile file(filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(name);
    // A short write fails the test, not only a failed open.
    ASSERT_EQ(file.write(contents), contents.size());
}

void ProgramFolder::extend(const QString& name, qint64 size) const
{
    ASSERT_TRUE(QFile::resize(filePath(name), size)) << qPrintable(name);
}

QByteArray ProgramFolder::read(const QString& name) const
{
    QFile file(filePath(name));
    // A missing or unreadable file reads as empty, like an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool ProgramFolder::exists(const QString& name) const
{
    return QFile::exists(filePath(name));
}

}  // namespace korvale::test
