#include "common/Secrets.h"

#include <QRegularExpression>

namespace korvale {

QString maskSecrets(const QString& text)
{
    // A key is a run of letters, digits and "_"; masking a key that merely looks like a
    // password's costs less than showing one. A value runs to the next ";" or line end; a value
    // in braces runs to the closing brace, where "}}" stands for a brace inside the value, and
    // a quoted value to its closing quote, where a doubled quote stands for one.
    static const QRegularExpression secret(
        QStringLiteral("\\b(\\w*(?:pwd|pass)\\w*)([ \\t]*=[ \\t]*)"
                       "(\\{(?:[^}]|\\}\\})*\\}?|\"(?:[^\"]|\"\")*\"?|'(?:[^']|'')*'?|[^;\\r\\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    if (!text.contains(QLatin1Char('=')))
        return text;
    QString masked = text;
    masked.replace(secret, QStringLiteral("\\1\\2****"));
    return masked;
}

}  // namespace korvale
