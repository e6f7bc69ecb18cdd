#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The few ways the venue loader writes a row. Table and column names are
// written in the loader's code, never taken from the venue file; every value
// is bound.
namespace dc::db::venue {

// The row of `table` whose `keys` hold `keyValues`.
struct KeyedRow {
    QString table;
    QStringList keys;
    QVariantList keyValues;
};

struct WrittenRow {
    QVariant id;          // the row's `idColumn`, when one was named
    bool inserted = false;
};

// Sets `columns` of the keyed row to `values`, or inserts the row with its
// key and those values when there is none.
WrittenRow writeRow(const QSqlDatabase &db, const KeyedRow &row, const QStringList &columns, const QVariantList &values,
                     const QString &idColumn = {});

// Deletes the rows of `table` under one parent (the columns `parentKeys`
// holding `parentValues`) whose `idColumn` is none of `keptIds`.
void deleteRowsExcept(const QSqlDatabase &db, const QString &table, const QString &idColumn, const QStringList &parentKeys,
                      const QVariantList &parentValues, const QVariantList &keptIds);

} // namespace dc::db::venue
