#pragma once

// Reading the deposit reports' rows in tests: figures in hundredths, keys
// and whole rows as text, the small venue's usual periods.

#include "database/deposit/reports/DepositReports.h"
#include "database/deposit/stock/Stock.h"
#include "database/engine/ServerClock.h"
#include "support/ReportFixture.h"

#include <QtTest>

namespace dc::test {

inline qint64 h(const QSqlRecord &r, const QString &field)
{
    return Fixed2::fromVariant(r.value(field)).hundredths();
}

// The in/out report over the business days 2024-05-01 to 2024-05-03.
inline db::ConsignationInOutQuery mayDays()
{
    db::ConsignationInOutQuery q;
    q.BeginTime = QDate(2024, 5, 1);
    q.EndTime = QDate(2024, 5, 3);
    q.DayStart = QTime(8, 0);
    return q;
}

// Key of a row: goods name and storage unit name.
inline QString key(const QSqlRecord &r)
{
    return r.value(QStringLiteral("MaterName")).toString() + QLatin1Char('@') + r.value(QStringLiteral("StorageName")).toString();
}

inline const QStringList kFigures = {QStringLiteral("StarConsignNumber"),      QStringLiteral("MiddleConsignNumber"),
                              QStringLiteral("MiddlePopNumber"),        QStringLiteral("MiddleOutStorageNumber"),
                              QStringLiteral("MiddleBookInNumber"),     QStringLiteral("MiddleBookOutNumber"),
                              QStringLiteral("NowConsignNumber")};

// "whole/part" of each figure in hundredths: "open in out transfer
// booked-in booked-out close".
inline QString figures(const QSqlRecord &r, bool part)
{
    QStringList out;
    for (const QString &f : kFigures)
        out << QString::number(h(r, part ? f + QStringLiteral("Dec") : f));
    return out.join(QLatin1Char(' '));
}

// Every field of every row, to see that a report reads the same again.
inline QStringList rowsText(const db::ProcResult &r)
{
    QStringList out;
    for (const QSqlRecord &row : r.rows) {
        QStringList fields;
        for (int i = 0; i < row.count(); ++i)
            fields << row.fieldName(i) + QLatin1Char('=') + row.value(i).toString();
        out << fields.join(QLatin1Char(' '));
    }
    return out;
}

// The in/out report over the business days `first` to `last`, every goods
// item held or moved, per unit: "goods@unit" -> row.
inline QMap<QString, QSqlRecord> inOutRows(const QSqlDatabase &db, const QDate &first, const QDate &last)
{
    db::ConsignationInOutQuery q;
    q.BeginTime = first;
    q.EndTime = last;
    q.DayStart = QTime(8, 0);
    q.ShowAllMaterial = false;
    const db::ProcResult r = db::BL_HV_GetConsignationInOut(db, q);
    if (!r.ok())
        qWarning() << r.logText();
    QMap<QString, QSqlRecord> rows;
    for (const QSqlRecord &row : r.rows)
        rows[key(row)] = row;
    return rows;
}

inline qint64 wholeAndPart(const QSqlRecord &r, const QString &figure)
{
    return h(r, figure) + h(r, figure + QStringLiteral("Dec"));
}

// V4 (no unit) booked into unit 7 on 2024-05-10 12:00:00 by the booking of
// old deposits.
inline void bookV4Later(const QSqlDatabase &db)
{
    const db::ServerClockPin pin(ReportFixture::at("2024-05-10 12:00:00"));
    const db::ProcResult booked = db::BL_HV_OldConsignationToStorage(db, QStringLiteral("7"));
    QVERIFY2(booked.ok(), qPrintable(booked.ErrorMessage));
    QCOMPARE(booked.outputs.value(QStringLiteral("BookedCount")).toInt(), 1);
}

} // namespace dc::test
