#include "database/engine/SortRuns.h"

#include "database/engine/Dialect.h"

#include <QSqlQuery>

namespace dc::db {

SmallSortRuns::SmallSortRuns(const QSqlDatabase &db)
    : m_db(db)
{
    if (dialectOf(db) != Dialect::Sqlite)
        return;
    // A pragma that fails leaves the connection as it was: the statement
    // then only sorts more slowly.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA cache_size")) || !q.next())
        return;
    m_cacheSize = q.value(0).toString();
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kSortRunKiB)))
        m_cacheSize.clear();
}

SmallSortRuns::~SmallSortRuns()
{
    if (m_cacheSize.isEmpty())
        return;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_cacheSize.toLongLong()));
}

} // namespace dc::db
