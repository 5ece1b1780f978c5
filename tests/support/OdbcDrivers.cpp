#include "OdbcDrivers.h"

#include <QDir>
#include <QFile>

namespace korvale::test {

namespace {

// The first of the drivers' usual places that holds `file`.
QString driverPath(const QString& file)
{
    const QStringList folders =
        QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs);
    for (const QString& folder : folders) {
        const QString path = QStringLiteral("/usr/lib/%1/odbc/%2").arg(folder, file);
        if (QFile::exists(path))
            return path;
    }
    return QStringLiteral("/usr/lib/odbc/") + file;
}

}  // namespace

void OdbcDrivers::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    QFile drivers(m_folder.filePath(QStringLiteral("odbcinst.ini")));
    ASSERT_TRUE(drivers.open(QIODevice::WriteOnly));
    drivers.write(QStringLiteral("[SQLite3]\nDriver=%1\n\n[PostgreSQL Unicode]\nDriver=%2\n")
                      .arg(driverPath(QStringLiteral("libsqlite3odbc.so")), driverPath(QStringLiteral("psqlodbcw.so")))
                      .toUtf8());
    drivers.close();
    QFile sources(m_folder.filePath(QStringLiteral("odbc.ini")));
    ASSERT_TRUE(sources.open(QIODevice::WriteOnly));
    sources.close();
    qputenv("ODBCSYSINI", QFile::encodeName(m_folder.path()));
    qputenv("ODBCINI", QFile::encodeName(sources.fileName()));
}

}  // namespace korvale::test
