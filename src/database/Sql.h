#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>

namespace dc::db {

// A statement that failed. Carries the statement text (with its
// placeholders, never the bound values) and the database's own error text.
class SqlFailure : public std::runtime_error {
public:
    SqlFailure(QString statement, QString databaseError, QString nativeCode = {});
    const QString &statement() const { return m_statement; }
    const QString &databaseError() const { return m_databaseError; }
    // SQLSTATE on PostgreSQL, the extended result code on SQLite.
    const QString &nativeCode() const { return m_nativeCode; }
    bool isSerializationFailure() const;
    // A UNIQUE key or primary key refused the row.
    bool isUniqueViolation() const;

private:
    QString m_statement;
    QString m_databaseError;
    QString m_nativeCode;
};

// A statement with the values bound to its `?` placeholders.
struct BoundSql {
    QString sql;
    QVariantList args;
};

// Prepares `sql`, binds `args` in order to its `?` placeholders and runs it.
// Throws SqlFailure on any failure. The query is forward-only.
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &args = {});

// Same on a query the caller owns (keeps its position and record for reading).
void execOn(QSqlQuery &q, const QString &sql, const QVariantList &args = {});

// How many statements exec/execOn have run in this process (all threads):
// benchmarks read it before and after a piece of work.
quint64 statementsRun();

// One value of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &args = {});

// Date-times travel as 'yyyy-MM-dd HH:mm:ss' text in both databases: SQLite
// keeps them as such text (so they sort and compare), PostgreSQL casts it.
QVariant dateTimeParam(const QDateTime &dt);
QVariant dateParam(const QDate &d);
QDateTime toDateTime(const QVariant &v);
QDate toDate(const QVariant &v);
QString dateTimeText(const QDateTime &dt);

} // namespace dc::db
