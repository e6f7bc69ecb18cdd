/*
 * Finds the online deposit and take-out vouchers waiting to be printed on the current business
 * day, and prints each one after claiming it for this workstation. Each pass reads the waiting
 * list once, then claims, prints and releases voucher by voucher, skipping any voucher it cannot
 * claim. The claim limit, now minus kClaimMinutes, goes to both the list query and the claim, so
 * claims older than that no longer count. Releases run quietly, so a release that fails neither
 * stops the pass nor throws.
 */
#include "deposit/online/OnlineVoucherQueue.h"

#include "core/failures/DatabaseGuard.h"
#include "core/settings/BusinessDay.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/deposit/online/OnlinePrintQueue.h"
#include "database/engine/Sql.h"

#include <QScopeGuard>

namespace dc::deposit {

namespace {

QVariant claimLimit(const QDateTime &now)
{
    // With kClaimMinutes 5 and now 12:00:00, the limit is 11:55:00; claims made before it count as
    // lapsed.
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
    // The values follow the struct's field order: machine IP, the two print flags, auto-confirm,
    // then the business day's begin and end hours.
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
    // The business day that holds `now`, built from the begin and end hours; its first and next
    // moments bound the query's time window.
    const auto day = TBusinessDateTime::CreateAt(m_settings.businessBeginHour, m_settings.businessEndHour, now)
                         .MomentsOfDay();
    // Deposit vouchers of rooms without a printing workstation are included only when both flags
    // are 1; take-outs depend on printGetConsignation alone.
    const bool unassignedRooms = m_settings.printWxConsignation == 1 && m_settings.onlineBillAutoConfirm == 1;
    const db::BoundSql waiting = db::waitingOnlineDepositsQuery(day.first, day.next, claimLimit(now),
                                                                m_settings.machineIp, unassignedRooms ? 1 : 0);
    QSqlQuery q = db::exec(m_db, waiting.sql, waiting.args);
    QStringList out;
    while (q.next()) {
        // Voucher numbers that are blank after trimming are skipped, so they are never claimed.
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
    const db::BoundSql waiting = db::waitingOnlinePopsQuery(day.first, day.next, claimLimit(now), m_settings.machineIp,
                                                            m_settings.printGetConsignation == 1 ? 1 : 0);
    QSqlQuery q = db::exec(m_db, waiting.sql, waiting.args);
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
    return db::claimDepositPrint(m_db, voucher, m_settings.machineIp, now, claimLimit(now));
}

void OnlineVoucherQueue::releaseDeposit(const QString &voucher) const
{
    db::releaseDepositPrint(m_db, voucher, m_settings.machineIp);
}

bool OnlineVoucherQueue::claimPop(const PopVoucher &v, const QDateTime &now) const
{
    return db::claimPopPrint(m_db, v.voucher, v.moment, m_settings.machineIp, now, claimLimit(now));
}

void OnlineVoucherQueue::releasePop(const PopVoucher &v) const
{
    db::releasePopPrint(m_db, v.voucher, v.moment, m_settings.machineIp);
}

void OnlineVoucherQueue::PrintOnlineRegisterVouchers(const QDateTime &now, const VoucherPrinter &printer) const
{
    for (const QString &voucher : depositVouchers(now)) {
        // A voucher that cannot be claimed is skipped in this pass; if it is still waiting, the
        // next tick reads it again.
        if (!claimDeposit(voucher, now))
            continue;
        // Printed or not, the claim ends here: a printed voucher has left
        // the queue by its PrintCount, an unprinted one waits for the next tick.
        const auto release = qScopeGuard([&] { quietly([&] { releaseDeposit(voucher); }); });
        // With no printer set, nothing is printed, but the claim is still released and the voucher
        // stays in the queue.
        if (printer.printDeposit)
            printer.printDeposit(voucher);
    }
}

void OnlineVoucherQueue::PrintOnlinePopVouchers(const QDateTime &now, const VoucherPrinter &printer) const
{
    for (const PopVoucher &v : popVouchers(now)) {
        if (!claimPop(v, now))
            continue;
        // The scope guard releases even when printPop throws; printPop's boolean result is not
        // read, since PrintCount alone decides what counts as printed.
        const auto release = qScopeGuard([&] { quietly([&] { releasePop(v); }); });
        if (printer.printPop)
            printer.printPop(v.voucher, v.moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
}

} // namespace dc::deposit
