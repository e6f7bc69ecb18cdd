#include "deposit/online/OnlineVoucherQueue.h"

#include "core/failures/DatabaseGuard.h"
#include "core/settings/BusinessDay.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Sql.h"

#include <QScopeGuard>

namespace dc::deposit {

namespace {

// The room prints on this workstation when the room names it; a room that
// names none prints on every workstation whose flag allows it.
const QString kThisWorkstationsRooms = QStringLiteral(
    "((COALESCE(r.OnlineConAndPopMachineIP, '') <> '' AND r.OnlineConAndPopMachineIP = ?) "
    "OR (COALESCE(r.OnlineConAndPopMachineIP, '') = '' AND ? = 1))");

const QString kUnclaimed = QStringLiteral("(%1.PrintClaimTime IS NULL OR %1.PrintClaimTime < ?)");

QVariant claimLimit(const QDateTime &now)
{
    return db::dateTimeParam(now.addSecs(-60LL * OnlineVoucherQueue::kClaimMinutes));
}

// Gives a claim back; when even that fails (logged), the claim runs out by itself.
void quietly(const std::function<void()> &release)
{
    GuardDatabaseQuietly(QStringLiteral("OnlineVoucherQueue.release"), release);
}

} // namespace

VoucherQueueSettings VoucherQueueSettings::current()
{
    return {MachineIP, PrintWxConsignation, PrintGetConsignation, OnlineBillAutoConfirm, BusinessTimeBegin,
            BusinessTimeEnd};
}

OnlineVoucherQueue::OnlineVoucherQueue(QSqlDatabase db, VoucherQueueSettings settings)
    : m_db(std::move(db))
    , m_settings(std::move(settings))
{
}

QStringList OnlineVoucherQueue::depositVouchers(const QDateTime &now) const
{
    const auto day = TBusinessDateTime::CreateAt(m_settings.businessBeginHour, m_settings.businessEndHour, now)
                         .MomentsOfDay();
    const bool unassignedRooms = m_settings.printWxConsignation == 1 && m_settings.onlineBillAutoConfirm == 1;
    QSqlQuery q = db::exec(m_db,
                           QStringLiteral("SELECT a.ConsignationVoucher FROM BL_TBL_Consignation a "
                                          "LEFT JOIN BL_TBL_RoomInfo_Add r ON r.RoomID = a.RoomID "
                                          "WHERE a.HappenDate >= ? AND a.HappenDate < ? "
                                          "AND COALESCE(a.isqb, 0) > 0 AND COALESCE(a.PrintCount, 0) = 0 AND ")
                               + kUnclaimed.arg(QStringLiteral("a")) + QStringLiteral(" AND ") + kThisWorkstationsRooms
                               + QStringLiteral(" ORDER BY a.ConsignationID"),
                           {db::dateTimeParam(day.first), db::dateTimeParam(day.next), claimLimit(now),
                            m_settings.machineIp, unassignedRooms ? 1 : 0});
    QStringList out;
    while (q.next()) {
        const QString v = q.value(0).toString().trimmed();
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

QList<PopVoucher> OnlineVoucherQueue::popVouchers(const QDateTime &now) const
{
    const auto day = TBusinessDateTime::CreateAt(m_settings.businessBeginHour, m_settings.businessEndHour, now)
                         .MomentsOfDay();
    QSqlQuery q = db::exec(m_db,
                           QStringLiteral("SELECT DISTINCT b.ConsignationVoucher, a.POPHappenDate FROM BL_TBL_Draw_Detail a "
                                          "JOIN BL_TBL_Consignation b ON b.ConsignationID = a.ConsignationID "
                                          "LEFT JOIN BL_TBL_RoomInfo_Add r ON r.RoomID = a.RoomID "
                                          "WHERE a.POPHappenDate >= ? AND a.POPHappenDate < ? "
                                          "AND a.PrintCount = 0 AND COALESCE(a.isqb, 0) > 0 AND a.GoodsSign = 1 AND ")
                               + kUnclaimed.arg(QStringLiteral("a")) + QStringLiteral(" AND ") + kThisWorkstationsRooms
                               + QStringLiteral(" ORDER BY a.POPHappenDate, b.ConsignationVoucher"),
                           {db::dateTimeParam(day.first), db::dateTimeParam(day.next), claimLimit(now),
                            m_settings.machineIp, m_settings.printGetConsignation == 1 ? 1 : 0});
    QList<PopVoucher> out;
    while (q.next()) {
        const QString v = q.value(0).toString().trimmed();
        if (!v.isEmpty())
            out << PopVoucher{v, db::toDateTime(q.value(1))};
    }
    return out;
}

bool OnlineVoucherQueue::claimDeposit(const QString &voucher, const QDateTime &now) const
{
    QSqlQuery u = db::exec(m_db,
                           QStringLiteral("UPDATE BL_TBL_Consignation SET PrintClaimIP = ?, PrintClaimTime = ? "
                                          "WHERE ConsignationVoucher = ? AND COALESCE(PrintCount, 0) = 0 AND ")
                               + kUnclaimed.arg(QStringLiteral("BL_TBL_Consignation")),
                           {m_settings.machineIp, db::dateTimeParam(now), voucher, claimLimit(now)});
    return u.numRowsAffected() > 0;
}

void OnlineVoucherQueue::releaseDeposit(const QString &voucher) const
{
    db::exec(m_db,
             QStringLiteral("UPDATE BL_TBL_Consignation SET PrintClaimIP = NULL, PrintClaimTime = NULL "
                            "WHERE ConsignationVoucher = ? AND PrintClaimIP = ?"),
             {voucher, m_settings.machineIp});
}

bool OnlineVoucherQueue::claimPop(const PopVoucher &v, const QDateTime &now) const
{
    QSqlQuery u = db::exec(m_db,
                           QStringLiteral("UPDATE BL_TBL_Draw_Detail SET PrintClaimIP = ?, PrintClaimTime = ? "
                                          "WHERE ConsignationID = (SELECT ConsignationID FROM BL_TBL_Consignation "
                                          "WHERE ConsignationVoucher = ?) AND POPHappenDate = ? AND GoodsSign = 1 "
                                          "AND PrintCount = 0 AND COALESCE(isqb, 0) > 0 AND ")
                               + kUnclaimed.arg(QStringLiteral("BL_TBL_Draw_Detail")),
                           {m_settings.machineIp, db::dateTimeParam(now), v.voucher, db::dateTimeParam(v.moment),
                            claimLimit(now)});
    return u.numRowsAffected() > 0;
}

void OnlineVoucherQueue::releasePop(const PopVoucher &v) const
{
    db::exec(m_db,
             QStringLiteral("UPDATE BL_TBL_Draw_Detail SET PrintClaimIP = NULL, PrintClaimTime = NULL "
                            "WHERE ConsignationID = (SELECT ConsignationID FROM BL_TBL_Consignation "
                            "WHERE ConsignationVoucher = ?) AND POPHappenDate = ? AND PrintClaimIP = ?"),
             {v.voucher, db::dateTimeParam(v.moment), m_settings.machineIp});
}

void OnlineVoucherQueue::PrintOnlineRegisterVouchers(const QDateTime &now, const VoucherPrinter &printer) const
{
    for (const QString &voucher : depositVouchers(now)) {
        if (!claimDeposit(voucher, now))
            continue;
        // Printed or not, the claim ends here: a printed voucher has left
        // the queue by its PrintCount, an unprinted one waits for the next tick.
        const auto release = qScopeGuard([&] { quietly([&] { releaseDeposit(voucher); }); });
        if (printer.printDeposit)
            printer.printDeposit(voucher);
    }
}

void OnlineVoucherQueue::PrintOnlinePopVouchers(const QDateTime &now, const VoucherPrinter &printer) const
{
    for (const PopVoucher &v : popVouchers(now)) {
        if (!claimPop(v, now))
            continue;
        const auto release = qScopeGuard([&] { quietly([&] { releasePop(v); }); });
        if (printer.printPop)
            printer.printPop(v.voucher, v.moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
}

} // namespace dc::deposit
