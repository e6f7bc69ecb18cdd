#pragma once

#include "support/TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace dc::test {

// Takes the shared connection's database away the way it goes in a venue:
// PostgreSQL ends the program's server session (as a restart or network
// loss does); SQLite's connection closes and its file cannot be opened
// again until back() is called.
class LoseConnection {
public:
    explicit LoseConnection(const TestDatabase &t)
        : m_t(t)
    {
        QSqlDatabase shared = t.db();
        if (t.isPostgres()) {
            QSqlDatabase admin = t.openExtra(QStringLiteral("lose_connection_admin"));
            QSqlQuery q(admin);
            q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                  "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        } else {
            m_file = shared.databaseName();
            shared.close();
            shared.setDatabaseName(m_t.folder() + QStringLiteral("/gone/test.sqlite"));
        }
    }

    // The database is reachable again (nothing is reopened here).
    void back()
    {
        if (!m_file.isEmpty())
            m_t.db().setDatabaseName(m_file);
    }

private:
    const TestDatabase &m_t;
    QString m_file;
};

} // namespace dc::test
