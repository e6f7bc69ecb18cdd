#pragma once

#include "database/engine/BatchStatements.h"
#include "database/engine/SeekingBatch.h"
#include "database/engine/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <Qt>

#include <functional>
#include <utility>

namespace dc {

// A result too large to hold at once, read batch by batch as the grid
// scrolls. Every batch is one bound statement on its own (no cursor stays
// open between batches, so the connection's other statements run freely):
// `sql` (no ORDER BY) in a fixed order, the rows after the last one read.
//
// `keyFields` is the order when no title is sorted (in `keyOrder`), and
// breaks the ties of a sorted column. Together they must tell every row
// apart and hold no null: a batch starts right after the last row read, so
// a row recorded or removed meanwhile by another workstation shifts no row
// into a second batch and none out of all of them. Reading on from a key, rather than skipping a
// number of rows, also lets the database walk an index in the list's order
// instead of sorting the whole result for every batch. Field names are
// identifiers written in code, never operator text.
struct GridBatchQuery {
    QString sql;
    QVariantList args;
    QStringList keyFields;
    int batchSize = 2000;
    // When `sql` is the UNION ALL of parts the database cannot read in order
    // together (PostgreSQL gathers and sorts the whole union for every
    // batch): those parts, with the same columns. A batch then reads each
    // part's first rows after the last row on its own, in order, and merges
    // them; the rows and their order are those of `sql`.
    QList<db::BoundSql> parts{};
    // The direction of the keys: a list newest first reads its keys down.
    Qt::SortOrder keyOrder = Qt::AscendingOrder;
    // The sort fields the database reads in their order through an index
    // (a column of a table, or of a table joined by key, in each part that
    // holds it): a title sort on one of them reads each batch on from the
    // last row read (db::SeekingBatch), as the list's own order does. A sort
    // on any other field reads a copy of the whole result, made once for
    // the result (KeptSortedRows).
    QStringList seekableSortFields{};
    // A whole-number key field that tells each part's rows apart and that
    // each part reads its rows by through an index: a seeking batch reads
    // its rows by it. Needed with seekableSortFields.
    QString rowKeyField{};
    // Those of them no row holds null in (NOT NULL in the schema) but in the
    // parts that lack them (partNullFields): their seek reads no rows for
    // nulls.
    QStringList notNullSortFields{};
    // Beside `parts`, for each part: the fields it holds null in every row
    // (a column that part lacks). A seek reads such a part in the order of
    // its keys alone.
    QList<QStringList> partNullFields{};
    // Those of them that are a name joined by a key, with the key and the
    // statement of the keys that name nobody (db::NullsByKey): a seek finds
    // their nulls through the key's index.
    QList<std::pair<QString, db::NullsByKey>> nullsByKey{};
    // When the first rows of `sql` cost as much as all of them (a figure
    // worked out for every row before any can be ordered): given the key
    // of the last row read (empty: none yet) and a number of rows, the
    // rows from there on in no order, at least that many after that row,
    // with only those worked out. Batches in the list's own order read it;
    // a sort, the totals and a whole read read `sql`, a whole read in one
    // statement (see readsWholeAtOnce).
    std::function<db::BoundSql(const QVariantList &after, qint64 rows)> rowsFrom{};

    bool seeksSortField(const QString &sortField) const;
    // Whether a whole read (print, export) reads every row in one statement
    // (everyRow) rather than batch by batch: the result's first rows cost as
    // much as all of them (rowsFrom), so that each batch would work out every
    // row from its first to the last again, and the whole read would grow
    // with the square of the rows.
    bool readsWholeAtOnce() const;

    // The statement of at most `limit` rows sorted by `sortField` (empty:
    // by the keys alone) by the database: the first ones when `after` is
    // empty, else those after the row whose sort value (when sorted) and key
    // values, in that order, `after` holds. Nulls sort below every value, as
    // the grid sorts them in memory, on both databases.
    db::BoundSql batch(const QString &sortField, Qt::SortOrder order, const QVariantList &after, qint64 limit) const;
    // The same rows, for a seekable sort field found first on `db` along
    // its index (db::SeekingBatch; on PostgreSQL inside the batch's
    // transaction), else as batch() gives them. Throws db::SqlFailure.
    db::BoundSql readBatch(const QSqlDatabase &db, const QString &sortField, Qt::SortOrder order, const QVariantList &after,
                           qint64 limit) const;
    // Every row of `sql`, in the order of `sortField` (empty: the keys
    // alone) and the keys, in one statement.
    db::BoundSql everyRow(const QString &sortField, Qt::SortOrder order) const;
    // How many rows the whole result has, then the sum of each of
    // `sumFields` over them (identifiers written in code).
    db::BoundSql totals(const QStringList &sumFields = {}) const;
    // The order of `sortField` (empty: none) and the keys.
    db::BatchOrder orderOf(const QString &sortField, Qt::SortOrder order) const;
    QList<db::BoundSql> sources() const;
};

using db::IsPlainIdentifier;

} // namespace dc
