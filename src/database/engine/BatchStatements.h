#pragma once

#include "database/engine/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <Qt>

#include <optional>

namespace dc::db {

// The statements that read a result too large to hold at once batch by
// batch, each batch one statement after the last row read, and those of a
// result kept sorted in a temporary table. Field and table names are
// identifiers written in code, never operator text.

// True for a plain SQL identifier (letters, digits, underscores).
bool IsPlainIdentifier(const QString &name);

// The order of a batched result: by `sortField` (empty: by the keys alone),
// its ties by `keyFields`. Nulls sort below every value, as the grid sorts
// them in memory, on both databases.
struct BatchOrder {
    QString sortField;
    Qt::SortOrder order = Qt::AscendingOrder;
    QStringList keyFields;
    Qt::SortOrder keyOrder = Qt::AscendingOrder;
    // False when no row can hold a null in `sortField` (NOT NULL in the
    // schema): a seek along its index reads no rows for nulls.
    bool sortFieldHoldsNulls = true;
};

// " ORDER BY ..." of `order`.
QString batchOrderBy(const BatchOrder &order);

// At most `limit` rows of `source` (no ORDER BY) in `order`: the first ones
// when `after` is empty, else those after the row whose sort value (when
// sorted) and key values, in that order, `after` holds. With
// `seekSortField`, the sort field is one the database reads in its order
// through an index: the statement then seeks its rows from the last sort
// value read, the non-null and the null values each read on their own (the
// nulls not at all when `order` says the field holds none), instead of
// sorting the whole result.
BoundSql batchAfter(const QList<BoundSql> &sources, const BatchOrder &order, const QVariantList &after, qint64 limit,
                    bool seekSortField);

// How many rows `source` has, then the sum of each of `sumFields` over them.
BoundSql batchTotals(const BoundSql &source, const QStringList &sumFields);
// Every row of `source`, its fields and then `placeField`: its place
// (1, 2, ...) in `order`.
BoundSql placedRows(const BoundSql &source, const BatchOrder &order, const QString &placeField);

// The transaction one batch is read in, from its statement to its last
// row. On PostgreSQL the batch's statement is planned without parallel
// workers: a batch reads a few rows along an index, but the planner weighs
// the workers' start against the whole result and starts them anyway, each
// scanning its share of whole tables. A whole read keeps its workers. A
// batch that seeks its rows along the sort field's index (batchAfter's
// `seekSortField`) is also planned without hash joins: the rows tied on the
// last sort value read are a few hundred at most, but the planner weighs
// looking up their deposits one by one against hashing every deposit of the
// venue, and hashes them all. A report that sums a period (SummingPeriod)
// reads its rows in one such transaction, planned without hash joins for
// the same reason (hashing every line of the venue to find a period's) and
// without compiling its expressions: a big venue raises the plan's cost
// estimate past the compiler's thresholds, and the compiling then costs more
// than the statement's own work. On SQLite nothing is opened.
class BatchReadTransaction {
public:
    enum class Plan { AlongKeys, SeekingSortField, SummingPeriod };
    explicit BatchReadTransaction(const QSqlDatabase &db, Plan plan = Plan::AlongKeys);
    // Once the batch's rows are read; left without it, the transaction is
    // rolled back.
    void commit();

private:
    std::optional<TransactionScope> m_scope;
};

// A result kept sorted: a temporary table of the connection holding each
// row with its place. It is made from a copy of the rows as read, in a
// second temporary table: the rows are copied batch by batch in the order
// of their keys, each batch a statement well within any time limit, and
// then placed in the order wanted by one statement over the copy alone.
struct KeptTable {
    QString table;      // a plain identifier, unique on the connection
    QString placeField; // the place of a row, from 1

    // The column type that holds a field of this kind (a QMetaType id) as read.
    static QString columnType(const QSqlDatabase &db, int metaType);
    // Creates the table of `columns` ("name type", names quoted) and the place.
    QString create(const QStringList &columns) const;
    QString indexPlaces() const;
    // Creates the copy with the same columns, and its index on the keys.
    QString createCopy(const QStringList &columns) const;
    QString indexCopyKeys(const BatchOrder &order) const;
    // Adds the rows of `batch` (a statement of the result's rows) to the copy.
    BoundSql copyBatch(const BoundSql &batch) const;
    // The key values of the last row copied, in `order`'s keys.
    QString lastCopiedKey(const BatchOrder &order) const;
    // Fills the table with every row of the copy and its place in `order`.
    QString fill(const BatchOrder &order) const;
    // At most `limit` rows after the place `after` (0: from the first), in
    // order: `fields`, then the place.
    BoundSql batch(const QStringList &fields, qint64 after, qint64 limit) const;
    QString drop() const;
    QString dropCopy() const;

private:
    QString copyTable() const;
};

} // namespace dc::db
