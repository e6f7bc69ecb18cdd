#pragma once

#include <QSqlDatabase>

namespace dc::db {

// SQLite sorts a GROUP BY or ORDER BY of many rows in runs as large as the
// connection's page cache, and merges the runs. A run of a few megabytes is
// sorted within the processor's caches; one run of a long period's rows
// (tens of megabytes at the default cache) meets a cache miss at nearly every
// comparison, and grows dearer per row the more rows a venue keeps. While a
// SmallSortRuns lives, an SQLite connection's page cache, and with it the
// runs, is held to kSortRunKiB (the pages the cache lets go are read again
// from the operating system's file cache); it is set back when it goes.
// Meant for one statement that sums many rows into few, read whole at once.
// PostgreSQL keeps its own sort memory: nothing is changed there.
class SmallSortRuns {
public:
    static constexpr int kSortRunKiB = 4096;

    explicit SmallSortRuns(const QSqlDatabase &db);
    ~SmallSortRuns();
    SmallSortRuns(const SmallSortRuns &) = delete;
    SmallSortRuns &operator=(const SmallSortRuns &) = delete;

private:
    QSqlDatabase m_db;
    QString m_cacheSize; // as the connection had it; empty when left alone
};

} // namespace dc::db
