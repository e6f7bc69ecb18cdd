#include "rooms/payments/UnknownOrderRequery.h"

#include "core/failures/DatabaseGuard.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "rooms/payments/NetPayOrderService.h"
#include "rooms/payments/OrderHold.h"

namespace dc::rooms {

namespace {

const QString kSource = QStringLiteral("UnknownOrderRequery");

} // namespace

TAlipay_DealSet statusQueryRequest(const std::function<QVariant(const QString &)> &row)
{
    TAlipay_DealSet r;
    r.DealPayNO = row(QStringLiteral("DealPayNO")).toString();
    r.DealPayMoney = Fixed2::fromVariant(row(QStringLiteral("DealPayMoney")));
    r.SourceAlipayInfoID = row(QStringLiteral("AlipayInfoID")).toInt();
    r.OldDealPayNO = r.DealPayNO;
    r.CheckoutID = -1;
    r.StaffID = row(QStringLiteral("staffID")).toString();
    r.QbPayID = row(QStringLiteral("QbPayID")).toString();
    if (row(QStringLiteral("PayStatus")).toInt() == db::PayRefundRequested) {
        // The confirmation may send the refund again: it must carry exactly
        // what the first request carried, the refunded order's amount and
        // pay id included, or the platform refuses it.
        r.OldDealPayNO = row(QStringLiteral("oldDealPayNO")).toString();
        r.DealPayMoney = -r.DealPayMoney;
        r.RefundedOrderMoney = Fixed2::fromVariant(row(QStringLiteral("oldDealPayMoney")));
        r.RefundedQbPayID = row(QStringLiteral("oldQbPayID")).toString();
        r.CheckoutID = kRefundConfirmation;
    }
    r.QbPaymode = row(QStringLiteral("QbPaymode")).toInt();
    r.subject = ShopNo;
    return r;
}

UnknownOrderRequery::UnknownOrderRequery(NetPayGateway &gateway, QSqlDatabase db, QObject *parent)
    : QObject(parent), m_gateway(gateway), m_db(std::move(db))
{
}

void UnknownOrderRequery::start(std::function<void()> finished)
{
    m_finished = std::move(finished);
    m_rows.clear();
    GuardDatabaseQuietly(kSource, [&] {
        const db::ProcResult r = db::UnknownAlipayInfo(m_db, MachineIP, NetPayOrderLifetimeHours);
        if (r.ok())
            m_rows = r.rows;
    });
    if (!m_rows.isEmpty()) {
        m_service = new NetPayOrderService(m_gateway, m_db, this);
        m_hold = std::make_unique<OrderHold>(m_service->request());
    }
    next();
}

bool UnknownOrderRequery::stillToAsk(const QString &dealPayNo) const
{
    if (OrderHold::isHeld(dealPayNo))
        return false;
    bool unknown = false;
    GuardDatabaseQuietly(kSource, [&] { unknown = db::IsAlipayOutcomeUnknown(m_db, dealPayNo); });
    return unknown;
}

void UnknownOrderRequery::next()
{
    // Asked only now, each order as it comes up: since the round began a
    // dialog (or another round) may have taken it, or confirmed it, handed
    // it over and closed; such an order is neither asked about nor written
    // off again.
    while (!m_rows.isEmpty() && !stillToAsk(m_rows.first().value(QStringLiteral("DealPayNO")).toString()))
        m_rows.removeFirst();
    if (m_rows.isEmpty()) {
        m_finished();
        return;
    }
    const QSqlRecord row = m_rows.takeFirst();
    const TAlipay_DealSet request = statusQueryRequest([&row](const QString &field) { return row.value(field); });
    m_service->SetupPayment(row.value(QStringLiteral("payType")).toInt(), request);
    const bool payment = request.CheckoutID != kRefundConfirmation;
    const int id = request.SourceAlipayInfoID;
    m_service->QueryAndConfirm(false, false, [this, payment, id](int outcome) {
        // Paid meanwhile, recorded by this round: its receipt prints when
        // the order is chosen.
        if (outcome == 0 && payment && m_service->recordChanged())
            GuardDatabaseQuietly(kSource, [&] { db::SetAlipayPrintFlag(m_db, id, 0); });
        // A gateway that gave no answer ends the round; a platform's error
        // about one order does not keep the others waiting.
        if (m_service->queryOutcome() == -1)
            m_rows.clear();
        next();
    });
}

} // namespace dc::rooms
