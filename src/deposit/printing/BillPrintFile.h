#pragma once

#include <QString>

namespace dc::deposit {

// Bill sorts the deposit counter prints.
enum BillSort {
    BillSortCustomerCard = 10,
    BillSortMemberRecharge = 11,
    BillSortPopVoucher = 12,
    BillSortRegisterVoucher = 13,
    BillSortMemberPay = 16,
    BillSortResendCard = 30,
    BillSortQueryList = 44,
    BillSortTransferMoney = 47,
    BillSortNetPayUnpaid = 48,
    BillSortNetPayPaid = 49,
};

// The full path of the template bound to `billSort` through BL_TBL_BillApply
// and BL_TBL_BillList, in the print folder of the program folder. Empty, after
// telling the operator, when none is bound or its file is missing. A stored
// name that would lead out of the print folder counts as missing.
QString GetBillPrintFile(int billSort);

} // namespace dc::deposit
