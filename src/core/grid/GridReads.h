#pragma once

#include "core/grid/GridFilter.h"
#include "core/grid/PackedRows.h"
#include "database/engine/ReaderThread.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

namespace dc {

// The fields of a grid's result and how the grid shows each.
struct GridFields {
    QStringList names;
    QVector<FieldKind> kinds;

    // Case-insensitive; the first of two fields of one name. -1 when none.
    int indexOf(const QString &name) const;
};

// Rows as one read gives them, on a grid's reader thread, for the grid to
// take in on the GUI thread.
struct GridRows {
    PackedRows rows;
    // The order values of the last row read (as read: a date-time as the
    // database's own text), where the next batch starts.
    QVariantList lastKey;
};

// The fields of a result (an executed query's record, a procedure's
// rows). A field's kind: as `declared` names it, else as the driver types
// it; settleKinds() then looks at the values of those the driver could not type.
GridFields readFields(const QSqlRecord &record, const QHash<QString, FieldKind> &declared);
// A value of a field of `kind` as the grid holds it, whichever database
// gave it: a date-time as such; a decimal the driver gives as its text
// (PostgreSQL's NUMERIC) as the number SQLite gives, so that both show,
// print and export it alike ("1.5", not "1.50"); a figure SQLite worked
// out in binary floating point as the decimal it stands for (0.7 - 0.2 as
// 0.5, not 0.49999999999999994), as PostgreSQL works it out. Anything else
// as it is.
QVariant heldValue(const QVariant &value, FieldKind kind);
// A field the driver gives only as text or untyped (SQLite: NUMERIC columns,
// expressions), or as whole numbers (SQLite: by the first row's value),
// takes its kind from all its values: whole numbers only, numbers, or text.
void settleKinds(GridFields &fields, const QHash<QString, FieldKind> &declared, const PackedRows &rows);

// Reads every row of an executed query in `fields` (date-times as such)
// after the rows `into` holds, keeping in it the values of `keyColumns` of
// the last row. `job` hears the rows read, counted from `doneBefore`.
// Answers how many rows the query gave. Throws db::SqlFailure when the rows
// end on an error, db::ReadCancelled.
qsizetype readGridRows(QSqlQuery &query, const GridFields &fields, const QVector<int> &keyColumns, db::ReadJob &job,
                       GridRows &into, qint64 doneBefore = 0);

} // namespace dc
