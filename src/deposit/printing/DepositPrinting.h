/*
 * Declares the deposit counter's implementation of the printing service, with one override for
 * each bill it prints. The member receipt group differs from the rest in how failures reach the
 * caller: the .cpp runs those through a database guard.
 */
#pragma once

#include "core/services/PrintingService.h"

namespace dc::deposit {

// The printing service of deposit management: one printing form per call,
// freed whatever happens inside.
class DepositPrinting : public services::PrintingService {
public:
    bool printRegisterVoucher(const QString &voucher, bool rePrint) override;
    bool printPopVoucher(const QString &voucherList, const QString &moment, int rePrint) override;
    // The query list returns nothing, so the caller cannot tell whether the report printed.
    void printQueryList(const services::QueryListSource &rows, const QString &condition, const QString &info) override;

    // Member receipts.
    bool printCustomerCardBill(int memberId, int rePrint, int renewCard) override;
    bool printMemberRechargeBill(int cardAccountChangeId, bool rePrint) override;
    bool printMemberPayBill(int id, int memberId, int flag, int changeId) override;
    bool printResendCardBill(int reSendCardId, int rePrint) override;
    bool printTransferMoneyBill(const QString &voucher, bool rePrint, int mode) override;
    bool printNetPayReceipt(const services::NetPayReceipt &receipt) override;
};

} // namespace dc::deposit
