#pragma once

#include <QString>

namespace korvale {

// Messages, the operations file and mailed texts may quote a connect string; the password
// part of it ("PWD=" or "Password=", any letter case) is shown as "****".
QString maskSecrets(const QString& text);

}  // namespace korvale
