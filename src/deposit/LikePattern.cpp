/*
 * Escapes backslash, % and _ with a backslash so the text can be bound as a LIKE pattern that
 * matches only itself.
 */
#include "deposit/LikePattern.h"

namespace dc::deposit {

QString likeEscaped(const QString &text)
{
    QString escaped = text;
    // Backslashes must go first; if they went later, the backslashes just added before % and _
    // would be doubled too.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped;
}

} // namespace dc::deposit
