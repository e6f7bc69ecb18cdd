#pragma once

#include "core/SqlRoutines.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace dc::deposit {

// The conditions of the take-out re-print window.
struct RePrintPopFilter {
    QDate begin;
    QDate end;
    QString voucher;
    // A staff member counts only when chosen from the list (an id), not
    // when merely typed.
    QString dealWithStaffText, dealWithStaffId;
    QString serveManText, serveManId;
};

// Past take-out events, one row per deposit voucher and event moment, from
// the start of `begin` up to the start of the day after `end`.
BoundSql rePrintEventsQuery(const RePrintPopFilter &filter);
// The goods moved in one event of one deposit.
BoundSql rePrintGoodsQuery(const QVariant &consignationId, const QVariant &popHappenDate);
// An event's moment as the voucher print takes it: yyyy-MM-dd HH:mm:ss.
QString popMomentText(const QVariant &popHappenDate);

} // namespace dc::deposit
