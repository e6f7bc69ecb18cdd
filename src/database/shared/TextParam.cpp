#include "database/shared/TextParam.h"

namespace dc::db {

QString cutToWidth(const QString &text, int width)
{
    // Counted in characters as the columns count them: a surrogate pair is one.
    qsizetype units = 0;
    for (int chars = 0; units < text.size() && chars < width; ++chars)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units >= text.size() ? text : text.left(units);
}

QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            out += c;
    return out;
}

bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

ProcResult checkOutsideText(const QList<OutsideText> &texts)
{
    for (const OutsideText &t : texts) {
        if (hasControlCharacters(t.text))
            return ProcResult::refuse(1, t.field + QStringLiteral("含有不可用的控制字符，请重新录入"));
        if (hasLoneSurrogate(t.text))
            return ProcResult::refuse(1, t.field + QStringLiteral("含有无法识别的字符，请重新录入"));
        // A column's width counts characters, an emoji being one.
        if (t.text.toUcs4().size() > t.width)
            return ProcResult::refuse(1, t.field + QStringLiteral("不能超过%1个字符").arg(t.width));
    }
    return {};
}

void requireOutsideText(const QList<OutsideText> &texts)
{
    const ProcResult refused = checkOutsideText(texts);
    // 22021: a character not in the database's repertoire, as the server
    // would have called a NUL.
    if (!refused.ok())
        throw SqlFailure(QStringLiteral("(outside text check)"), refused.ErrorMessage, QStringLiteral("22021"));
}

} // namespace dc::db
