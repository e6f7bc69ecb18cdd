#include "core/grid/GridBatchQuery.h"

namespace dc {

db::BatchOrder GridBatchQuery::orderOf(const QString &sortField, Qt::SortOrder order) const
{
    return {sortField, order, keyFields, keyOrder, !notNullSortFields.contains(sortField, Qt::CaseInsensitive)};
}

bool GridBatchQuery::seeksSortField(const QString &sortField) const
{
    return !sortField.isEmpty() && seekableSortFields.contains(sortField, Qt::CaseInsensitive);
}

QList<db::BoundSql> GridBatchQuery::sources() const
{
    return parts.isEmpty() ? QList<db::BoundSql>{{sql, args}} : parts;
}

db::BoundSql GridBatchQuery::batch(const QString &sortField, Qt::SortOrder order, const QVariantList &after,
                                   qint64 limit) const
{
    if (sortField.isEmpty() && rowsFrom)
        return db::batchAfter({rowsFrom(after, limit)}, orderOf(sortField, order), after, limit, false);
    return db::batchAfter(sources(), orderOf(sortField, order), after, limit, seeksSortField(sortField));
}

db::BoundSql GridBatchQuery::totals(const QStringList &sumFields) const
{
    return db::batchTotals({sql, args}, sumFields);
}

} // namespace dc
