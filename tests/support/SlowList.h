#pragma once

#include "core/SqlRoutines.h"
#include "core/grid/GridBatchQuery.h"
#include "database/engine/Dialect.h"

#include <QString>

#include <utility>

namespace dc::test {

// The rows of the slow lists: t_long (`rows` rows, keys from 1, names
// sorting against the keys), t_short (its first 2000), and the pads a row's
// figure counts over: t_pad (4000 rows) and t_pad_big (400000), made on the
// shared connection.
inline void createSlowListTables(int rows)
{
    const bool pg = db::dialectOf(acnRAZCharge()) == db::Dialect::Postgres;
    // "SELECT g FROM <1..n>" in the database's own way.
    const auto numbers = [pg](int n) {
        if (pg)
            return QStringLiteral("SELECT g FROM generate_series(1, %1) AS s(g)").arg(n);
        return QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) SELECT g FROM s")
            .arg(n);
    };
    for (const QString &table : {QStringLiteral("t_long"), QStringLiteral("t_short")})
        ExecSQLText(QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Grp INTEGER)").arg(table));
    ExecSQLText(QStringLiteral("INSERT INTO t_long SELECT g, 'n' || %1, g % 5 FROM (%2) n")
                    .arg(pg ? QStringLiteral("CAST(1000000 - g AS VARCHAR)") : QStringLiteral("(1000000 - g)"),
                         numbers(rows)));
    ExecSQLText(QStringLiteral("INSERT INTO t_short SELECT ID, Name, Grp FROM t_long WHERE ID <= 2000"));
    for (const auto &[table, count] : {std::pair{QStringLiteral("t_pad"), 4000}, std::pair{QStringLiteral("t_pad_big"), 400000}}) {
        ExecSQLText(QStringLiteral("CREATE TABLE %1 (n INTEGER PRIMARY KEY)").arg(table));
        ExecSQLText(QStringLiteral("INSERT INTO %1 SELECT g FROM (%2) n").arg(table, numbers(count)));
    }
    if (pg) {
        ExecSQLText(QStringLiteral("ANALYZE"));
        // PostgreSQL compiles a statement this costly before it runs it
        // (JIT: half a second here, more on a busy machine) and takes no
        // cancel meanwhile: the sessions opened from now on (the grids'
        // readers) run the lists without it, so that a test times the
        // program's cancel, not the server's compiler.
        ExecSQLText(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET jit = off', current_database()); END $$"));
    }
}

// The rows of `table` in key order, each with a figure that costs the
// database a count over `pad` (a list whose rows are worked out one by one),
// so that reading a few thousand of them takes seconds. Names sort in
// reverse of the keys: a title sort has the database sort the whole list
// into a kept copy.
inline GridBatchQuery slowList(const QString &table, const QString &pad, int batchSize)
{
    return {QStringLiteral("SELECT t.ID, t.Name, t.Grp, (SELECT COUNT(*) FROM %2 p WHERE p.n % 7 <> t.ID % 7) AS Cost "
                           "FROM %1 t WHERE t.ID > ?")
                .arg(table, pad),
            {0},
            {QStringLiteral("ID")},
            batchSize};
}

// The same rows, the group (Grp, five values over the rows in turn) read
// along an index of its own, and a cost in the list's condition for the
// rows of the middle groups (1 to 3) alone: a title click on the group
// finds the first or last group's rows at once through the index and walks
// that group along the keys, where the other groups' rows lie between its
// own. The walk's statements are what take seconds.
inline GridBatchQuery slowTiedList(const QString &table, const QString &pad, int batchSize)
{
    ExecSQLText(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_grp ON %1 (Grp)").arg(table));
    GridBatchQuery query{QStringLiteral("SELECT t.ID, t.Name, t.Grp, 0 AS Cost FROM %1 t WHERE t.ID > ? "
                                        "AND (t.Grp IN (0, 4) OR (SELECT COUNT(*) FROM %2 p WHERE p.n % 7 <> t.ID % 7) > 0)")
                             .arg(table, pad),
                         {0},
                         {QStringLiteral("ID")},
                         batchSize};
    query.seekableSortFields = {QStringLiteral("Grp")};
    query.notNullSortFields = {QStringLiteral("Grp")};
    query.rowKeyField = QStringLiteral("ID");
    return query;
}

} // namespace dc::test
