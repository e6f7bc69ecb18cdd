#pragma once

#include "core/grid/GridBatchQuery.h"
#include "database/engine/BatchStatements.h"
#include "database/engine/Sql.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <Qt>

namespace dc {

// A batched result sorted once by a column the database cannot read in
// order (a name joined from another table, a figure worked out per row):
// the rows are copied, in that order, into a temporary table of the
// connection with each row's place, and every batch reads the next places
// through an index. Sorting the whole result again for every batch would
// cost as much as the first batch each time.
//
// The copy is the result as it was when sorted; a new search or sort makes
// a new one. The table is the connection's own and goes with it.
class KeptSortedRows {
public:
    // `tableName`: a plain identifier written in code, unique on the connection.
    explicit KeptSortedRows(QString tableName);

    // Sorts every row of `query` by `sortField`, then by its keys, into the
    // table (replacing what it held). Throws db::SqlFailure.
    void sort(const QSqlDatabase &db, const GridBatchQuery &query, const QString &sortField, Qt::SortOrder order);
    // At most `limit` rows after the place `after` (0: from the first), in
    // order: the query's fields, then the place.
    db::BoundSql batch(qint64 after, qint64 limit) const;
    // Drops the table if it is there. Throws db::SqlFailure.
    void drop(const QSqlDatabase &db);
    bool isHeld() const { return m_held; }

private:
    db::KeptTable m_table;
    QStringList m_fields; // of the table now held
    bool m_held = false;
};

} // namespace dc
