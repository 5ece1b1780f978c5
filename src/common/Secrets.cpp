#include "common/Secrets.h"

#include <QRegularExpression>

namespace korvale {

QString maskSecrets(const QString& text)
{
    // A value runs to the next ";" or the end; a value in braces runs to the closing brace,
    // where "}}" stands for a brace inside the value.
    static const QRegularExpression secret(QStringLiteral("\\b(pwd|password)(\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}?|[^;]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!text.contains(QLatin1Char('=')))
        return text;
    QString masked = text;
    masked.replace(secret, QStringLiteral("\\1\\2****"));
    return masked;
}

}  // namespace korvale
