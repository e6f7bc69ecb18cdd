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
};

// " ORDER BY ..." of `order`.
QString batchOrderBy(const BatchOrder &order);
// "k1 ASC, k2 ASC": the keys of `order` in their direction.
QString keyOrderTerms(const BatchOrder &order);
// The rows after the one whose key values `values` holds, in the keys'
// order: "(k1, k2) > (?, ?)" (going down: "<"), and the first key alone
// again as a range the database can seek in its index; the values are
// appended to `args`.
QString keysAfterCondition(const BatchOrder &order, const QVariantList &values, QVariantList &args);

// At most `limit` rows of `sources` (no ORDER BY; each read in order on its
// own, then merged) in `order`, sorted by the database: the first ones when
// `after` is empty, else those after the row whose sort value (when sorted)
// and key values, in that order, `after` holds. A sort field the database
// reads through an index is read by SeekingBatch instead.
BoundSql batchAfter(const QList<BoundSql> &sources, const BatchOrder &order, const QVariantList &after, qint64 limit);

// Every row of `source` (no ORDER BY) in `order`, in one statement.
BoundSql everyRowIn(const BoundSql &source, const BatchOrder &order);

// How many rows `source` has, then the sum of each of `sumFields` over them.
BoundSql batchTotals(const BoundSql &source, const QStringList &sumFields);

// The transaction one batch is read in, from its statement to its last
// row. On PostgreSQL the batch's statement is planned without parallel
// workers: a batch reads a few rows along an index, but the planner weighs
// the workers' start against the whole result and starts them anyway, each
// scanning its share of whole tables. A batch that seeks its rows along
// the sort field's index (SeekingBatch) is also planned without hash
// joins: its statements read a few thousand rows at most, but the planner
// weighs looking up their deposits one by one against hashing every
// deposit of the venue, and hashes them all. A report
// that sums a period (SummingPeriod) reads its rows in one such transaction,
// planned without hash joins for the same reason (hashing every line of the
// venue to find a period's) and without compiling its expressions: a big
// venue raises the plan's cost estimate past the compiler's thresholds, and
// the compiling then costs more than the statement's own work. On SQLite
// nothing is opened for one statement.
//
// A whole read (Span::WholeRead: print, export) reads its batches in one
// such transaction, which sees one state of the database on both
// databases, each batch planned as the grid's batches are, for the same
// reasons. A result read whole in one statement (Plan::WholeResult) keeps
// the session's planning, workers and all, as the result's own statement
// has it.
class BatchReadTransaction {
public:
    enum class Plan { AlongKeys, SeekingSortField, SummingPeriod, WholeResult };
    enum class Span { OneStatement, WholeRead };
    explicit BatchReadTransaction(const QSqlDatabase &db, Plan plan = Plan::AlongKeys, Span span = Span::OneStatement);
    // Once the batch's rows are read; left without it, the transaction is
    // rolled back.
    void commit();

private:
    std::optional<TransactionScope> m_scope;
};

// A result kept as read: a temporary table of the connection holding a
// copy of its rows, made by one statement, for reading again in other
// orders without working the rows out again.
struct KeptTable {
    QString table; // a plain identifier, unique on the connection

    // The column type that holds a field of this kind (a QMetaType id) as read.
    static QString columnType(const QSqlDatabase &db, int metaType);
    // Creates the table of `columns` ("name type", names quoted), for copyAll on SQLite.
    QString create(const QStringList &columns) const;
    // Copies every row of `source` (a statement written in code, its values
    // bound) in one statement: on SQLite into the table create() made; on
    // PostgreSQL the statement creates the table from the rows, so that the
    // rows are worked out with parallel workers (an INSERT ... SELECT is
    // planned without them).
    BoundSql copyAll(const QSqlDatabase &db, const BoundSql &source) const;
    QString indexKeys(const BatchOrder &order) const;
    // An index in `order` (a sort field, then the keys), for reading the
    // rows in that order a batch at a time without sorting all of them.
    QString indexOrder(const QSqlDatabase &db, const BatchOrder &order) const;
    // Every row held, `fields` only, in no order: a source for batchAfter.
    BoundSql rows(const QStringList &fields) const;
    // No row, every field: the table's fields and their names.
    QString fields() const;
    QString drop() const;
};

} // namespace dc::db
