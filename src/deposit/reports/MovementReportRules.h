#pragma once

#include "database/deposit/reports/DepositReports.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace dc::deposit {

// The texts the statement is opened with from the in/out report's row: the
// business days `first` to `last`, days beginning at the time of `dayStart`
// ("yyyy-MM-dd hh:mm:00" to the next day after `last`, one second before
// the day's start, as "yyyy-MM-dd hh:mm:59").
struct StatementPeriod {
    QString begin;
    QString end;
};
StatementPeriod StatementPeriodOf(const QDate &first, const QDate &last, const QDateTime &dayStart);

// The statement's period texts read back as whole minutes: begin at its
// second 0, end at its second 59.
QDateTime StatementBegin(const QDate &date, const QTime &time);
QDateTime StatementEnd(const QDate &date, const QTime &time);

// The statement's storage unit for the deposits not booked into a unit
// (opened from an in/out row without one), as text and as the item shown.
inline const QString kUnbookedStorage = QStringLiteral("未入库");

// "全部" for the code lists' all-item, else the code: the statement's
// storage unit as the window keeps it (StorageIDText), "" = all,
// kUnbookedStorage = no unit.
db::KeyFilter StorageOfText(const QString &storageIdText);

// The unit the statement is opened with from an in/out row: all units for
// a row of goods collected over every unit, no unit for a row without one,
// else the row's unit.
QString StatementStorageOfRow(bool collected, const QString &rowStorageId);

} // namespace dc::deposit
