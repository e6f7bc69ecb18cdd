#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <chrono>

namespace dc::test {

// A fresh, migrated database for one test: SQLite in a temporary file, or
// (DC_TEST_DB=pg) a new PostgreSQL database on the server that
// DC_TEST_PG_HOST / _PORT / _USER name, dropped again afterwards.
// The connection is opened as the shared one, so the core routines use it;
// the temporary folder is the program folder (error log, templates...).
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // False with `reason` when the database cannot be had; tests then skip,
    // unless DC_TEST_PG_REQUIRED=1 makes that a failure.
    bool open(QString *reason, bool runMigrations = true);
    // The database `name` kept after the run instead of a fresh one (a
    // benchmark's generated venue, read again by later runs): SQLite
    // `name`.sqlite in `folder`, or the PostgreSQL database `name`; created
    // when not there yet, migrated either way.
    bool openKept(const QString &folder, const QString &name, QString *reason);
    QSqlDatabase db() const;
    bool isPostgres() const { return m_pg; }
    QString folder() const { return m_dir.path(); }
    // An Oravel.ini in the folder that names this database.
    QString writeConfig() const;
    // Another connection to the same database (another workstation or thread).
    QSqlDatabase openExtra(const QString &name) const;
    // Opens the shared connection again with a statement time limit of
    // `limit` (PostgreSQL), which its clones keep too: a test that goes past
    // the limit stays short. False with `reason` when it cannot be opened.
    bool reopenWithStatementTimeLimit(std::chrono::milliseconds limit, QString *reason);

    static bool postgresRequired();

private:
    QTemporaryDir m_dir;
    bool m_pg = false;
    QString m_pgName;
    QString m_sqliteFile;
    bool m_kept = false;
};

} // namespace dc::test

// Opens `t` or skips (fails, where PostgreSQL is required) the test.
#define DC_OPEN_DB(t)                                                                                                \
    do {                                                                                                             \
        QString reason_;                                                                                             \
        if (!(t).open(&reason_)) {                                                                                   \
            if (dc::test::TestDatabase::postgresRequired())                                                          \
                QFAIL(qPrintable(reason_));                                                                          \
            QSKIP(qPrintable(reason_));                                                                              \
        }                                                                                                            \
    } while (0)
