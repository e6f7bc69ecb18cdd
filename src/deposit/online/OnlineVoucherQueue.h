#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace dc::deposit {

// What decides which online vouchers this workstation prints.
struct VoucherQueueSettings {
    QString machineIp;
    int printWxConsignation = -1;   // 1: deposit vouchers of rooms without a printing workstation
    int printGetConsignation = -1;  // 1: the same for take-out vouchers
    int onlineBillAutoConfirm = 0;  // deposit vouchers of such rooms only when orders confirm themselves
    int businessBeginHour = 0;
    int businessEndHour = 0;

    // This workstation's values.
    static VoucherQueueSettings current();
};

// One take-out voucher: a deposit voucher and the moment of the take-out.
struct PopVoucher {
    QString voucher;
    QDateTime moment;
};

// How the queue prints; each returns whether it printed. What counts as
// printed is only the rows' PrintCount, which printing raises.
struct VoucherPrinter {
    std::function<bool(const QString &voucher)> printDeposit;
    std::function<bool(const QString &voucher, const QString &moment)> printPop;
};

// The print queue of online vouchers: deposits and take-outs made online
// (isqb > 0) on the current business day and never printed, of the rooms this
// workstation prints for. A voucher is claimed before it is printed, so two
// workstations never both print it; a failed print gives the claim back, so
// the next tick takes the voucher again. A claim older than kClaimMinutes
// (a workstation that stopped mid-print) no longer holds.
class OnlineVoucherQueue {
public:
    static constexpr int kClaimMinutes = 5;

    OnlineVoucherQueue(QSqlDatabase db, VoucherQueueSettings settings);

    // The vouchers waiting at `now` (the business clock).
    QStringList depositVouchers(const QDateTime &now) const;
    QList<PopVoucher> popVouchers(const QDateTime &now) const;

    // Prints every waiting voucher this workstation can claim: deposits
    // first, then take-outs. Database failures throw db::SqlFailure.
    void PrintOnlineRegisterVouchers(const QDateTime &now, const VoucherPrinter &printer) const;
    void PrintOnlinePopVouchers(const QDateTime &now, const VoucherPrinter &printer) const;

private:
    bool claimDeposit(const QString &voucher, const QDateTime &now) const;
    void releaseDeposit(const QString &voucher) const;
    bool claimPop(const PopVoucher &v, const QDateTime &now) const;
    void releasePop(const PopVoucher &v) const;

    QSqlDatabase m_db;
    VoucherQueueSettings m_settings;
};

} // namespace dc::deposit
