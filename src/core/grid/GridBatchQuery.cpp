/*
 * Turns a GridBatchQuery's settings into SQL for one batch, for every row, or for totals. batch()
 * pages the sources after the last row read, in the sort field's order followed by keyFields and
 * keyOrder. readBatch() switches to a seeking read when the sort field is listed as seekable,
 * telling each part whether that field holds nulls in it. everyRow() and totals() read the single
 * sql with args and ignore parts.
 */
#include "core/grid/GridBatchQuery.h"

namespace dc {

db::BatchOrder GridBatchQuery::orderOf(const QString &sortField, Qt::SortOrder order) const
{
    return {sortField, order, keyFields, keyOrder};
}

bool GridBatchQuery::seeksSortField(const QString &sortField) const
{
    // An empty sort field never seeks; the name matches in any case.
    return !sortField.isEmpty() && seekableSortFields.contains(sortField, Qt::CaseInsensitive);
}

bool GridBatchQuery::readsWholeAtOnce() const
{
    return bool(rowsFrom);
}

QList<db::BoundSql> GridBatchQuery::sources() const
{
    // The single sql with args serves only when no parts are given.
    return parts.isEmpty() ? QList<db::BoundSql>{{sql, args}} : parts;
}

db::BoundSql GridBatchQuery::batch(const QString &sortField, Qt::SortOrder order, const QVariantList &after,
                                   qint64 limit) const
{
    // rowsFrom serves only unsorted reads: it gets the last row's values and the limit itself, and
    // its statement is paged as the one source.
    if (sortField.isEmpty() && rowsFrom)
        return db::batchAfter({rowsFrom(after, limit)}, orderOf(sortField, order), after, limit);
    return db::batchAfter(sources(), orderOf(sortField, order), after, limit);
}

db::BoundSql GridBatchQuery::readBatch(const QSqlDatabase &db, const QString &sortField, Qt::SortOrder order,
                                       const QVariantList &after, qint64 limit) const
{
    if (!seeksSortField(sortField))
        return batch(sortField, order, after, limit);
    QList<db::SeekPart> seekParts;
    const QList<db::BoundSql> all = sources();
    for (qsizetype i = 0; i < all.size(); ++i) {
        db::PartNulls nulls = db::PartNulls::Some;
        // Part i listed as having nulls in the field gives Every; otherwise a field listed as
        // never null gives None; otherwise Some. An index with no entry in partNullFields falls
        // through to the other checks.
        if (partNullFields.value(i).contains(sortField, Qt::CaseInsensitive))
            nulls = db::PartNulls::Every;
        else if (notNullSortFields.contains(sortField, Qt::CaseInsensitive))
            nulls = db::PartNulls::None;
        seekParts << db::SeekPart{all.at(i), nulls};
    }
    // The key-based null handling is set only on parts still marked Some; Every and None parts
    // keep none.
    for (const auto &[field, byKey] : nullsByKey)
        if (field.compare(sortField, Qt::CaseInsensitive) == 0)
            for (db::SeekPart &part : seekParts)
                if (part.nulls == db::PartNulls::Some)
                    part.nullsByKey = byKey;
    return db::SeekingBatch(seekParts, orderOf(sortField, order), rowKeyField).read(db, after, limit);
}

db::BoundSql GridBatchQuery::everyRow(const QString &sortField, Qt::SortOrder order) const
{
    // Reads sql with args only, even when parts are set.
    return db::everyRowIn({sql, args}, orderOf(sortField, order));
}

db::BoundSql GridBatchQuery::totals(const QStringList &sumFields) const
{
    // Sums the given fields over sql with args, not over the parts.
    return db::batchTotals({sql, args}, sumFields);
}

} // namespace dc
