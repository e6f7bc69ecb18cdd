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

// A trimmed text of at most `width` characters, or NULL when it is blank.
inline QVariant nullIfBlank(const QString &text, int width)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t.left(width));
}

// True when the text holds NUL or another control character, which no
// name or remark of ours may carry.
inline bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace dc::db
