#pragma once

#include "database/engine/Sql.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <Qt>

namespace dc {

// A result too large to hold at once, read batch by batch as the grid
// scrolls. Every batch is one bound statement on its own (no cursor stays
// open between batches, so the connection's other statements run freely):
// `sql` (no ORDER BY) in a fixed order, then LIMIT/OFFSET.
//
// `keyFields` is the order when no title is sorted, and breaks the ties of a
// sorted column, so that a row keeps its place from batch to batch: the
// window names fields that together tell the rows apart. Field names are
// identifiers written in code, never operator text.
struct GridBatchQuery {
    QString sql;
    QVariantList args;
    QStringList keyFields;
    int batchSize = 2000;

    // The statement of `limit` rows from row `offset`, sorted by
    // `sortField` (empty: by the keys alone). Nulls sort below every value,
    // as the grid sorts them in memory, on both databases.
    db::BoundSql batch(const QString &sortField, Qt::SortOrder order, qint64 offset, qint64 limit) const;
    // How many rows the whole result has.
    db::BoundSql count() const;
};

// True for a plain SQL identifier (letters, digits, underscores).
bool IsPlainIdentifier(const QString &name);

} // namespace dc
