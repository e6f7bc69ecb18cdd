#pragma once

#include <QString>

namespace dc::deposit {

// A LIKE pattern matching `text` anywhere, with %, _ and the escape
// character itself taken literally; use with ESCAPE '\'.
inline QString containsPattern(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace dc::deposit
