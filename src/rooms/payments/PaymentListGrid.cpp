/*
 * Configures the payment list grid: twelve columns in a fixed order with captions and widths, and
 * the amount shown with two decimals, right-aligned and summed in a single footer row.
 */
#include "rooms/payments/PaymentListGrid.h"

#include "core/grid/DataGrid.h"

namespace dc::rooms {

void SetUpPaymentListGrid(DataGrid *grid)
{
    // The amount column is built apart at width 70 so its decimals, alignment and footer can be
    // set before it takes second place.
    GridColumn money = GridColumn::make(QStringLiteral("DealPayMoney"), QStringLiteral("金额"), 70);
    money.decimals = 2;
    money.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // One footer, the column's sum, shown in the single footer row set at the end.
    money.footers = {GridFooter{GridFooter::Sum, {}}};
    grid->setColumns({GridColumn::make(QStringLiteral("StaffName"), QStringLiteral("收银员"), 70), money,
                      GridColumn::make(QStringLiteral("DealPayNO"), QStringLiteral("订单号"), 150),
                      GridColumn::make(QStringLiteral("BuyerID"), QStringLiteral("买家动态ID"), 110),
                      GridColumn::make(QStringLiteral("CreateDatetime"), QStringLiteral("下单时间"), 130),
                      GridColumn::make(QStringLiteral("CPayStatus"), QStringLiteral("交易状态"), 80),
                      GridColumn::make(QStringLiteral("CQuiteAlipayInfoID"), QStringLiteral("交易类型"), 70),
                      GridColumn::make(QStringLiteral("CheckOutVoucher"), QStringLiteral("结帐单号"), 90),
                      GridColumn::make(QStringLiteral("AlipayInfoAccount"), QStringLiteral("网络支付帐号"), 110),
                      GridColumn::make(QStringLiteral("payName"), QStringLiteral("网络支付类型"), 80),
                      GridColumn::make(QStringLiteral("Remark"), QStringLiteral("备注"), 120),
                      GridColumn::make(QStringLiteral("QbPayCode"), QStringLiteral("Q贝外部编码"), 100)});
    // Declared kinds make the grid handle the creation time as a date-time and the amount as a
    // number instead of text.
    grid->setFieldKind(QStringLiteral("CreateDatetime"), FieldKind::DateTime);
    grid->setFieldKind(QStringLiteral("DealPayMoney"), FieldKind::Number);
    grid->setFooterRowCount(1);
}

} // namespace dc::rooms
