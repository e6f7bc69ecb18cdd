#include "core/grid/GridBatchQuery.h"

#include <QRegularExpression>

namespace dc {

bool IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

namespace {

// "(k1, k2) > (?, ?)" (going down: "<") with the key values bound; the first
// key alone again as a range the database can seek in its index.
QString keysAfter(const QStringList &keys, Qt::SortOrder keyOrder, const QVariantList &values, QVariantList &args)
{
    const QString marks = db::placeholders(keys.size());
    args << values.first();
    args << values;
    const bool up = keyOrder == Qt::AscendingOrder;
    return QStringLiteral("%1 %2 ? AND (%3) %4 (%5)")
        .arg(keys.first(), up ? QStringLiteral(">=") : QStringLiteral("<="), keys.join(QStringLiteral(", ")),
             up ? QStringLiteral(">") : QStringLiteral("<"), marks);
}

} // namespace

QString GridBatchQuery::orderBy(const QString &sortField, Qt::SortOrder order) const
{
    QStringList terms;
    if (!sortField.isEmpty())
        terms << sortField
                     + (order == Qt::AscendingOrder ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" DESC NULLS LAST"));
    for (const QString &key : keyFields) {
        Q_ASSERT(IsPlainIdentifier(key));
        terms << key + (keyOrder == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

db::BoundSql GridBatchQuery::batch(const QString &sortField, Qt::SortOrder order, const QVariantList &after,
                                   qint64 limit) const
{
    if (parts.isEmpty())
        return batchOf({sql, args}, sortField, order, after, limit);
    // The first `limit` rows of the whole are among the first `limit` of its parts.
    db::BoundSql merged{QStringLiteral("SELECT * FROM ("), {}};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const db::BoundSql part = batchOf(parts.at(i), sortField, order, after, limit);
        merged.sql += (i == 0 ? QString() : QStringLiteral(" UNION ALL "))
                      + QStringLiteral("SELECT * FROM (%1) part%2").arg(part.sql).arg(i);
        merged.args << part.args;
    }
    merged.sql += QStringLiteral(") merged") + orderBy(sortField, order) + QStringLiteral(" LIMIT ?");
    merged.args << limit;
    return merged;
}

db::BoundSql GridBatchQuery::batchOf(const db::BoundSql &source, const QString &sortField, Qt::SortOrder order,
                                     const QVariantList &after, qint64 limit) const
{
    Q_ASSERT(!keyFields.isEmpty());
    const bool sorted = !sortField.isEmpty();
    Q_ASSERT(!sorted || IsPlainIdentifier(sortField));

    db::BoundSql q{QStringLiteral("SELECT * FROM (") + source.sql + QStringLiteral(") batched"), source.args};
    if (!after.isEmpty()) {
        Q_ASSERT(after.size() == keyFields.size() + (sorted ? 1 : 0));
        const QVariantList keyValues = sorted ? after.mid(1) : after;
        QVariantList keyArgs;
        const QString keys = keysAfter(keyFields, keyOrder, keyValues, keyArgs);
        if (!sorted) {
            q.sql += QStringLiteral(" WHERE ") + keys;
            q.args << keyArgs;
        } else {
            // Nulls come first going up and last going down.
            const QVariant &last = after.first();
            const bool ascending = order == Qt::AscendingOrder;
            const QString s = sortField;
            if (last.isNull()) {
                q.sql += ascending ? QStringLiteral(" WHERE (%1 IS NOT NULL OR (%1 IS NULL AND %2))").arg(s, keys)
                                   : QStringLiteral(" WHERE %1 IS NULL AND %2").arg(s, keys);
                q.args << keyArgs;
            } else {
                q.sql += QStringLiteral(" WHERE (%1 %2 ? OR (%1 = ? AND %3)%4)")
                             .arg(s, ascending ? QStringLiteral(">") : QStringLiteral("<"), keys,
                                  ascending ? QString() : QStringLiteral(" OR %1 IS NULL").arg(s));
                q.args << last << last << keyArgs;
            }
        }
    }
    q.sql += orderBy(sortField, order) + QStringLiteral(" LIMIT ?");
    q.args << limit;
    return q;
}

db::BoundSql GridBatchQuery::totals(const QStringList &sumFields) const
{
    QString columns = QStringLiteral("COUNT(*)");
    for (const QString &field : sumFields) {
        Q_ASSERT(IsPlainIdentifier(field));
        columns += QStringLiteral(", SUM(%1)").arg(field);
    }
    return {QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM (") + sql + QStringLiteral(") batched"), args};
}

db::BoundSql GridBatchQuery::placed(const QString &sortField, Qt::SortOrder order, const QString &placeField) const
{
    Q_ASSERT(IsPlainIdentifier(placeField));
    return {QStringLiteral("SELECT batched.*, ROW_NUMBER() OVER (%1) AS %2 FROM (").arg(orderBy(sortField, order).trimmed(), placeField)
                + sql + QStringLiteral(") batched"),
            args};
}

} // namespace dc
