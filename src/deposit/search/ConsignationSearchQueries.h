#pragma once

#include "core/SqlRoutines.h"
#include "core/grid/GridBatchQuery.h"
#include "database/shared/TextParam.h"
#include "deposit/SearchConditions.h"

#include <QString>

#include <optional>

namespace dc::deposit {

// Deposit or movement source: any, local (0) or online (1).
inline constexpr int kAnySource = -1;
// Line state of the goods page: any, else the line's GoodsSign 0..4.
inline constexpr int kAnyState = -1;

// What both pages ask of the deposit: who left it, who took it in, when,
// into which storage unit, from which source.
struct DepositorFilter {
    QString clientName;
    QString phone;
    ChosenStaff staff;
    ChosenStaff serveMan;
    ChosenStaff salesManager;
    MinutePeriod depositTime;
    std::optional<int> storageUnit;   // none: every storage unit
    int source = kAnySource;
};

// The voucher page: conditions on the deposit, and conditions on its
// movements that one and the same movement must meet together.
struct VoucherSearchFilter : DepositorFilter {
    QString voucher;
    QString cardNum;
    ChosenStaff popStaff;
    ChosenStaff popServeMan;
    MinutePeriod popTime;
    int popSource = kAnySource;
};

// The goods page: conditions on the rows of BL_V_DetailInfo (a line's
// balance, or one of its movements).
struct GoodsSearchFilter : DepositorFilter {
    QString goodsName;
    ChosenStaff popStaff;
    ChosenStaff popServeMan;
    int state = kAnyState;
    MinutePeriod popTime;
    std::optional<int> toStorageUnit; // none: every target unit
    int popSource = kAnySource;
};

// The deposit vouchers matching `filter`, by voucher number. Typed texts
// match as parts of the column, Latin letters in either case, literally (%, _
// and quotes are no wildcards).
BoundSql voucherSearchQuery(const VoucherSearchFilter &filter);
// The lines and movements of one deposit.
BoundSql voucherLinesQuery(int consignationId);
// The goods rows matching `filter`, by voucher number, each line's balance
// row before its movements.
BoundSql goodsSearchQuery(const GoodsSearchFilter &filter);

// The same two searches read batch by batch (by voucher number, then in a
// fixed order of the rows of one voucher), `batchSize` rows at a time.
GridBatchQuery voucherSearchBatches(const VoucherSearchFilter &filter, int batchSize);
GridBatchQuery goodsSearchBatches(const GoodsSearchFilter &filter, int batchSize);

// The texts typed into each page's filters, as checked before a search.
QList<db::OutsideText> voucherSearchTexts(const VoucherSearchFilter &filter);
QList<db::OutsideText> goodsSearchTexts(const GoodsSearchFilter &filter);

// The value of the system parameter `name`.
BoundSql systemParameterQuery(const QString &name);

} // namespace dc::deposit
