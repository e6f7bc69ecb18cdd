#pragma once

#include <QString>
#include <QVariant>

namespace dc::db {

// A text for a NOT NULL column of at most `width` characters: a null text
// binds as empty (a null QString binds as NULL), a longer one is cut.
inline QVariant textParam(const QString &text, int width)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text.left(width));
}

} // namespace dc::db
