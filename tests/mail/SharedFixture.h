#pragma once

#include <QByteArray>
#include <QFile>
#include <QLatin1StringView>
#include <QString>

#include <gtest/gtest.h>

namespace korvale::test {

// A file of the names file and test log that the report tests share.
inline QByteArray sharedFixture(const char* name)
{
    QFile file(QStringLiteral(KORVALE_REPORTS_SHARED_FIXTURE) + QLatin1StringView(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

}  // namespace korvale::test
