#pragma once

#include "core/services/PrintingService.h"

namespace dc::deposit {

// The printing service of deposit management: one printing form per call,
// freed whatever happens inside.
class DepositPrinting : public services::PrintingService {
public:
    bool printRegisterVoucher(const QString &voucher, bool rePrint) override;
    bool printPopVoucher(const QString &voucherList, const QString &moment, int rePrint) override;
    void printQueryList(const services::QueryListSource &rows, const QString &condition, const QString &info) override;
    bool printNetPayReceipt(const services::NetPayReceipt &receipt) override;
};

} // namespace dc::deposit
