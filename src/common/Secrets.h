#pragma once

#include <QString>

namespace korvale {

// Messages, the operations file and mailed texts may quote a connect string or a setting; the
// value of every key that names a password ("PWD", "Password", "Pass", "Passwd", "DbPwd",
// "SmtpPassword": any key holding "pwd" or "pass", any letter case) is shown as "****".
QString maskSecrets(const QString& text);

}  // namespace korvale
