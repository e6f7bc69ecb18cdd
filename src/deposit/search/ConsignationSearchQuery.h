#pragma once

#include "core/SqlRoutines.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace dc::deposit {

// A staff look-up of the filter panel: it counts when its text is not
// blank, and then restricts to the staff member chosen from its list. A
// name typed but not chosen (no id) restricts to nothing.
struct ChosenStaff {
    QString text;
    QString id;
};

// A period of the filter panel, to the minute at both ends (seconds 00):
// a moment at 10:30:45 lies outside a period ending 10:30.
struct MinutePeriod {
    bool on = false;
    QDateTime from;
    QDateTime to;
};

// Deposit or movement source: any, local (0) or online (1).
inline constexpr int kAnySource = -1;
// Line state of the goods page: any, else the line's GoodsSign 0..4.
inline constexpr int kAnyState = -1;

// The voucher page: conditions on the deposit, and conditions on its
// movements that one and the same movement must meet together.
struct VoucherSearchFilter {
    QString voucher;
    QString cardNum;
    QString clientName;
    QString phone;
    ChosenStaff staff;
    ChosenStaff serveMan;
    ChosenStaff salesManager;
    MinutePeriod depositTime;
    std::optional<int> storageUnit;   // none: every storage unit
    int source = kAnySource;
    ChosenStaff popStaff;
    ChosenStaff popServeMan;
    MinutePeriod popTime;
    int popSource = kAnySource;
};

// The goods page: conditions on the rows of BL_V_DetailInfo (a line's
// balance, or one of its movements).
struct GoodsSearchFilter {
    QString goodsName;
    QString clientName;
    QString phone;
    ChosenStaff staff;
    ChosenStaff serveMan;
    ChosenStaff salesManager;
    ChosenStaff popStaff;
    ChosenStaff popServeMan;
    int state = kAnyState;
    MinutePeriod depositTime;
    MinutePeriod popTime;
    std::optional<int> storageUnit;   // none: every storage unit
    std::optional<int> toStorageUnit; // none: every target unit
    int source = kAnySource;
    int popSource = kAnySource;
};

// The deposit vouchers matching `filter`, by voucher number. Typed texts
// match as parts of the column, literally (%, _ and quotes are no wildcards).
BoundSql voucherSearchQuery(const VoucherSearchFilter &filter);
// The lines and movements of one deposit.
BoundSql voucherLinesQuery(int consignationId);
// The goods rows matching `filter`, by voucher number.
BoundSql goodsSearchQuery(const GoodsSearchFilter &filter);

} // namespace dc::deposit
