#pragma once

#include "database/engine/BatchStatements.h"
#include "database/engine/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <optional>

namespace dc::db {

// How one part of a batched result holds the sort field.
enum class PartNulls {
    Some,  // a row may hold null
    None,  // no row holds null (NOT NULL in the schema)
    Every, // every row holds null: a column the part lacks
};

// A sort field that is a name joined by a key (a staff member's by the key
// a row holds) is null where the key is null or names nobody, and no index
// finds such rows by the name: a planner reads every row for them. They are
// found through the key's index instead, as the rows whose key is null or
// one of those `unnamedKeys` lists (a statement of one column: the keys
// held that name nobody, few or none).
struct NullsByKey {
    QString keyField;
    BoundSql unnamedKeys;
};

struct SeekPart {
    BoundSql rows; // the part's statement, no ORDER BY
    PartNulls nulls = PartNulls::Some;
    std::optional<NullsByKey> nullsByKey{};
};

// One batch of a result sorted by a field the database reads in its order
// through an index (a column of a table, or of a table joined by key), its
// ties in the order of the keys. Sorting the whole result for each batch,
// or copying it once per title click, costs minutes on a big list; a
// statement that sorts by the field and reads on from the last row hands
// the database's planner choices that go wrong on a view of many joins (a
// name joined from a small table: PostgreSQL keeps the view's join order
// and reads every row first). So the batch is read in two steps.
//
// First, on each part on its own, the positions of its next rows: their
// sort value and keys, by statements that select nothing else (a planner
// then leaves out the look-ups nothing needs, and on PostgreSQL may start
// from the sort field's table). Along the field's index it finds the value
// the batch ends at; the values before it are fewer rows than the batch and
// are read sorted. A value shared by many rows (one of a few areas or
// states, the quantity 1) is one group in the order of the keys: a group of
// a few rows is read through the field's index and sorted; a larger one is
// found by reading the part in the order of its keys (the list's own order)
// and keeping its rows while they come often enough there, so a batch reads
// about a batch of rows whatever the group's size; a group too sparse for
// that is read through the field's index, unless it is large.
//
// Then the rows themselves, by their row keys (a key field telling each
// part's rows apart, which the part reads by its index), merged and sorted
// by the database: the same rows in the same order as one statement sorting
// the whole result.
class SeekingBatch {
public:
    // `rowKeyField` is one of `order.keyFields`; field names are identifiers
    // written in code.
    SeekingBatch(QList<SeekPart> parts, BatchOrder order, QString rowKeyField);

    // Reads the positions on `db` (on PostgreSQL inside the caller's
    // transaction, whose planner settings it changes for them and sets back)
    // and answers the statement of at most `limit` rows after the row whose
    // sort value and keys `after` holds (empty: the first rows). Throws
    // SqlFailure.
    BoundSql read(const QSqlDatabase &db, const QVariantList &after, qint64 limit) const;

    // A group of fewer rows than this is read through the field's index and
    // sorted at once; a larger one is walked along the keys while dense.
    static qint64 probeCap(qint64 limit) { return std::max<qint64>(1, limit / 4); }
    // A group too sparse for the walk, of at least this many rows, is walked
    // along the keys all the same.
    static qint64 groupCap(qint64 limit) { return 25 * limit; }
    // Rows of the part read by the walk's first statement, and by each after it.
    static qint64 firstWalkRows(qint64 limit) { return std::max<qint64>(1, limit / 2); }
    static qint64 walkRows(qint64 limit) { return 10 * limit; }
    // The most rows a walk while dense expects to read to fill a batch.
    static qint64 walkBudget(qint64 limit) { return 20 * limit; }

private:
    QList<SeekPart> m_parts;
    BatchOrder m_order;
    QString m_rowKeyField;
};

} // namespace dc::db
