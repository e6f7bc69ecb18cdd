#pragma once

#include "database/engine/Procedure.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace dc::db {

// At most `width` characters of `text`, counted as the columns count them
// and cut between two characters (never inside a surrogate pair).
QString cutToWidth(const QString &text, int width);

// `text` without its control characters (NUL included).
QString withoutControls(const QString &text);

// A text for a NOT NULL column of at most `width` characters, where a cut is
// meant (logs): a null text binds as empty (a null QString binds as NULL),
// control characters are dropped, a longer text is cut.
inline QVariant textParam(const QString &text, int width)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(cutToWidth(withoutControls(text), width));
}

// A trimmed text of at most `width` characters, or NULL when it is blank.
// For texts checkOutsideText let through, or where a cut is meant.
inline QVariant nullIfBlank(const QString &text, int width)
{
    const QString t = withoutControls(text).trimmed();
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(cutToWidth(t, width));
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

// True when the text holds half of a surrogate pair: no character at all,
// which each database would store as some other one.
bool hasLoneSurrogate(const QString &text);

// The width of every card number column: what a card reader gives is held
// to it wherever a card number is looked up or written.
inline constexpr int kCardNumberWidth = 50;

// One text from outside (a window, a card, a peer) and the column it goes to.
struct OutsideText {
    QString field;   // the field's name as the operator knows it
    QString text;
    int width;       // characters the column holds
};

// The filters an operator typed into a search, trimmed; a blank one is no
// condition and is left out.
inline QList<OutsideText> typedFilters(const QList<OutsideText> &filters)
{
    QList<OutsideText> typed;
    for (const OutsideText &f : filters)
        if (!f.text.trimmed().isEmpty())
            typed.append({f.field, f.text.trimmed(), f.width});
    return typed;
}

// A member card number as a reader or the operator gives it.
inline OutsideText memberCardText(const QString &cardNum)
{
    return {QStringLiteral("会员卡号"), cardNum, kCardNumberWidth};
}

// The edge of a procedure or a search: nothing is written or searched when a
// text holds a control character (NUL included) or half of a surrogate pair,
// or is longer than its column; the refusal (ErrorCode 1) names the field.
// An ok result when every text may be used.
ProcResult checkOutsideText(const QList<OutsideText> &texts);

// The same edge for a search statement, in case its caller did not look
// first: throws SqlFailure (before anything reaches the database) with the
// refusal that names the field as its text.
void requireOutsideText(const QList<OutsideText> &texts);

} // namespace dc::db
