/*
 * Takes, queries and refunds one online payment through a service object built on the gateway and
 * connection, showing only the tab pages that the form mode and platform call for. SetupPayment
 * must run before the dialog is shown: it loads the request into the service, sets the order
 * number and picks the pages. Each gateway call is preceded by setState(Calling), which disables
 * all buttons and code entries until the callback moves the dialog to Idle or Polling or closes
 * it. Polling uses a single-shot timer that is re-armed after each answer; each poll reads the
 * record first and asks the gateway only while the order is still unpaid. Leaving with an order of
 * unknown outcome checks the record and, for a payment, asks the gateway once more before closing.
 */
#include "rooms/payments/TFrm_NetPayMan.h"

#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "rooms/payments/NetPayChecks.h"
#include "rooms/payments/PayReceipt.h"
#include "rooms/payments/TFrm_AlipayInfo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dc::rooms {

namespace {
const QString kSource = QStringLiteral("NetPayMain");
const QString kTip = QStringLiteral("正在生成订单，请稍等......");
// Poll interval after an order is created or a barcode payment is sent.
constexpr int kPollMs = 5000;
// Slower interval used after a query by hand.
constexpr int kQueryPollMs = 10000;

QLineEdit *readOnlyEdit()
{
    auto *e = new QLineEdit;
    e->setReadOnly(true);
    return e;
}

QLabel *tipLabel()
{
    auto *l = new QLabel(kTip);
    l->setStyleSheet(QStringLiteral("color: red;"));
    l->hide();
    return l;
}

// The labelled fields of a page, one a row, then its buttons.
QGridLayout *fieldGrid(QWidget *page, const QList<std::pair<QString, QWidget *>> &fields)
{
    // Gives the page its vertical layout. Callers later cast page->layout() to QVBoxLayout to add
    // tips and buttons, so this must run first.
    auto *v = new QVBoxLayout(page);
    auto *g = new QGridLayout;
    int row = 0;
    for (const auto &[label, w] : fields) {
        g->addWidget(new QLabel(label), row, 0, Qt::AlignRight);
        g->addWidget(w, row++, 1);
    }
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    return g;
}

QHBoxLayout *buttonRow(QWidget *page, const QList<QPushButton *> &buttons)
{
    auto *h = new QHBoxLayout;
    h->addStretch();
    for (QPushButton *b : buttons) {
        b->setAutoDefault(false);
        b->setMinimumSize(100, 32);
        h->addWidget(b);
    }
    // Needs the QVBoxLayout that fieldGrid put on the page, so it is always called after
    // fieldGrid.
    static_cast<QVBoxLayout *>(page->layout())->addLayout(h);
    return h;
}
} // namespace

TFrm_NetPayMan::TFrm_NetPayMan(NetPayGateway &gateway, const QSqlDatabase &db, int platform, int formMode,
                               int useKind, QWidget *parent)
    : QDialog(parent)
    , m_gateway(gateway)
    , m_service(gateway, db)
    , m_hold(m_service.request())
    , m_db(db)
    , m_platform(platform)
    , m_formMode(formMode)
    , m_useKind(useKind)
{
    setObjectName(QStringLiteral("Frm_NetPayMan"));
    setWindowTitle(QStringLiteral("网络支付"));
    setFixedSize(686, 547);
    PageControl = new QTabWidget;
    TS_PreOrder = buildPreOrderPage();
    TS_Barcode = buildBarcodePage();
    TS_Query = buildQueryPage();
    TS_Refund = buildRefundPage();
    TS_QuickPay = buildQuickPayPage();
    PageControl->addTab(TS_PreOrder, QStringLiteral("二维码预下单【扫码支付(客人扫)】"));
    PageControl->addTab(TS_Barcode, QStringLiteral("条码支付【被扫支付(收银员扫)】"));
    PageControl->addTab(TS_Query, QStringLiteral("收单查询"));
    PageControl->addTab(TS_Refund, QStringLiteral("退单"));
    PageControl->addTab(TS_QuickPay, QStringLiteral("Q贝闪付"));
    // All pages start hidden; SetupPayment shows the ones the mode needs.
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, false);
    (new QVBoxLayout(this))->addWidget(PageControl);

    // Receipts are printed on this dialog's connection whenever the service asks for one.
    m_service.printReceipt = [this](int id, bool rePrint) { PrintPayReceipt(m_db, id, rePrint); };
    // Single shot: each poll re-arms the timer only after its answer, so two queries from the
    // timer never overlap.
    Tmr_Alipayquery.setSingleShot(true);
    Tmr_Alipayquery.setInterval(kPollMs);
    connect(&Tmr_Alipayquery, &QTimer::timeout, this, &TFrm_NetPayMan::Tmr_AlipayqueryTimer);
    // On switching to the barcode or quick-pay page, that page's code entry takes focus, unless a
    // call has disabled it.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        QWidget *page = PageControl->currentWidget();
        QLineEdit *code = page == TS_Barcode ? Edt_BuyerID : page == TS_QuickPay ? Edt_QuickCode : nullptr;
        if (code && code->isEnabled())
            code->setFocus();
    });
    // Default runner for the paid-bills list.
    runPaidBills = [](TFrm_AlipayInfo &list) { return list.exec(); };
}

QPushButton *TFrm_NetPayMan::exitButton()
{
    auto *b = new QPushButton(QStringLiteral("退出"));
    // Every page's exit goes through leave(mrCancel), which checks the order before closing.
    connect(b, &QPushButton::clicked, this, [this] { leave(mrCancel); });
    return b;
}

void TFrm_NetPayMan::leave(int result, bool asked)
{
    // Ignored while a call is under way, so closing never cuts off a gateway answer.
    if (m_state == State::Calling)
        return;
    QWidget *page = PageControl->currentWidget();
    // Only the query and refund pages name an order that may be outstanding; on the other pages,
    // or with no number, the dialog closes at once.
    const QString order = page == TS_Query    ? Edt_QueryDealPayNO->text().trimmed()
                          : page == TS_Refund ? Edt_RefundDealPayNO->text().trimmed()
                                              : QString();
    if (order.isEmpty())
        return done(result);
    std::optional<db::AlipayRecordState> record;
    // Quiet: a failed read is not shown to the operator, but below it counts as an unknown
    // outcome.
    const bool read = GuardDatabaseQuietly(kSource, [&] { record = db::AlipayOrderStateOf(m_db, order); });
    // The payment order the query page waits on (not a refund's confirmation).
    const bool payment = page == TS_Query && m_service.request().CheckoutID != kRefundConfirmation;
    // With a known outcome, or no record, the dialog closes. The exception is a payment found paid
    // on record, which is confirmed as this sale's.
    if (read && (!record || !record->outcomeUnknown())) {
        // Recorded paid by another asker since the last poll: still this
        // dialog's payment.
        if (payment && record && record->payStatus == db::PayPaidUnused)
            confirmAndClose();
        else
            done(result);
        return;
    }
    // Unreadable counts as unknown: better one question too many.
    if (!read || !payment) {
        leaveUnknown(result, asked);
        return;
    }
    // Unpaid on record, but the guest may have paid since the last poll.
    const bool polling = m_state == State::Polling;
    // Stops the poll and asks the gateway once more. A paid, confirmed order closes the dialog;
    // otherwise the operator decides, and staying resumes polling at its last interval only if it
    // was polling before.
    Tmr_Alipayquery.stop();
    setState(State::Calling);
    m_service.QueryOrder(false, [this, result, asked, polling](bool paid) {
        showStatus();
        if (paid && confirmAndClose())
            return;
        setState(State::Idle);
        if (!leaveUnknown(result, asked) && polling)
            startPolling(Tmr_Alipayquery.interval());
    });
}

// With asked set, the operator has already agreed to leave, so the message only informs and the
// dialog closes. Otherwise a Yes/No question decides; No returns false and the dialog stays open.
bool TFrm_NetPayMan::leaveUnknown(int result, bool asked)
{
    if (asked)
        ShowMsg(kCheckedAgain, 1);
    else if (ShowMsg(kLeaveUnknown, 2) != mrYes)
        return false;
    done(result);
    return true;
}

QWidget *TFrm_NetPayMan::buildPreOrderPage()
{
    auto *page = new QWidget;
    Edt_PreDealPayNO = readOnlyEdit();
    Edt_PreSubject = readOnlyEdit();
    Edt_PreMoney = readOnlyEdit();
    // Shown amounts read 0.00 until SetupPayment fills them.
    Edt_PreMoney->setText(QStringLiteral("0.00"));
    fieldGrid(page, {{QStringLiteral("订单号："), Edt_PreDealPayNO},
                     {QStringLiteral("支付标题："), Edt_PreSubject},
                     {QStringLiteral("订单金额："), Edt_PreMoney}});
    Lbl_PreTip = tipLabel();
    Img_QRCode = new QLabel;
    Img_QRCode->setFixedSize(200, 200);
    Img_QRCode->hide();
    auto *v = static_cast<QVBoxLayout *>(page->layout());
    v->addWidget(Lbl_PreTip);
    v->addWidget(Img_QRCode, 0, Qt::AlignHCenter);
    v->addStretch();
    Btn_PreCreate = new QPushButton(QStringLiteral("生成订单"));
    buttonRow(page, {Btn_PreCreate, exitButton()});
    connect(Btn_PreCreate, &QPushButton::clicked, this, &TFrm_NetPayMan::Btn_PreCreateClick);
    return page;
}

QWidget *TFrm_NetPayMan::buildBarcodePage()
{
    auto *page = new QWidget;
    Edt_BarDealPayNO = readOnlyEdit();
    Edt_BarSubject = readOnlyEdit();
    Edt_BarMoney = readOnlyEdit();
    Edt_BarMoney->setText(QStringLiteral("0.00"));
    Edt_BuyerID = new QLineEdit;
    QGridLayout *g = fieldGrid(page, {{QStringLiteral("订单号："), Edt_BarDealPayNO},
                                      {QStringLiteral("支付标题："), Edt_BarSubject},
                                      {QStringLiteral("订单金额："), Edt_BarMoney}});
    Lbl_BarCode = new QLabel(QStringLiteral("买家动态ID："));
    g->addWidget(Lbl_BarCode, 3, 0, Qt::AlignRight);
    g->addWidget(Edt_BuyerID, 3, 1);
    Lbl_BarTip = tipLabel();
    auto *v = static_cast<QVBoxLayout *>(page->layout());
    v->addWidget(Lbl_BarTip);
    v->addStretch();
    Btn_BarPay = new QPushButton(QStringLiteral("下单支付"));
    Btn_PaidBills = new QPushButton(QStringLiteral("已支付帐单"));
    buttonRow(page, {Btn_BarPay, Btn_PaidBills, exitButton()});
    connect(Btn_BarPay, &QPushButton::clicked, this, &TFrm_NetPayMan::Btn_BarPayClick);
    // Enter in the code field presses the pay button, so a code typed or scanned with a final
    // Enter pays at once.
    connect(Edt_BuyerID, &QLineEdit::returnPressed, Btn_BarPay, &QPushButton::click);
    connect(Btn_PaidBills, &QPushButton::clicked, this, &TFrm_NetPayMan::Btn_PaidBillsClick);
    return page;
}

QWidget *TFrm_NetPayMan::buildQueryPage()
{
    auto *page = new QWidget;
    Edt_QueryDealPayNO = readOnlyEdit();
    Lbl_QueryStatus = new QLabel;
    Lbl_QueryStatus->setWordWrap(true);
    fieldGrid(page, {{QStringLiteral("订单号："), Edt_QueryDealPayNO}, {QStringLiteral("状态："), Lbl_QueryStatus}});
    Lbl_QueryNotice = new QLabel;
    Lbl_QueryNotice->setWordWrap(true);
    Lbl_QueryNotice->setStyleSheet(QStringLiteral("color: red;"));
    Lbl_QueryNotice->hide();
    auto *v = static_cast<QVBoxLayout *>(page->layout());
    v->addWidget(Lbl_QueryNotice);
    v->addStretch();
    Btn_Query = new QPushButton(QStringLiteral("查 询"));
    buttonRow(page, {Btn_Query, exitButton()});
    connect(Btn_Query, &QPushButton::clicked, this, &TFrm_NetPayMan::Btn_QueryClick);
    return page;
}

QWidget *TFrm_NetPayMan::buildRefundPage()
{
    auto *page = new QWidget;
    Edt_RefundOldDealPayNO = readOnlyEdit();
    Edt_RefundDealPayNO = readOnlyEdit();
    Edt_RefundMoney = readOnlyEdit();
    fieldGrid(page, {{QStringLiteral("原单号："), Edt_RefundOldDealPayNO},
                     {QStringLiteral("订单号："), Edt_RefundDealPayNO},
                     {QStringLiteral("退单金额："), Edt_RefundMoney}});
    static_cast<QVBoxLayout *>(page->layout())->addStretch();
    Btn_Refund = new QPushButton(QStringLiteral("退  单"));
    buttonRow(page, {Btn_Refund, exitButton()});
    connect(Btn_Refund, &QPushButton::clicked, this, &TFrm_NetPayMan::Btn_RefundClick);
    return page;
}

QWidget *TFrm_NetPayMan::buildQuickPayPage()
{
    auto *page = new QWidget;
    Edt_QuickDealPayNO = readOnlyEdit();
    Edt_QuickMoney = readOnlyEdit();
    Edt_QuickCode = new QLineEdit;
    fieldGrid(page, {{QStringLiteral("订单号："), Edt_QuickDealPayNO},
                     {QStringLiteral("订单金额："), Edt_QuickMoney},
                     {QStringLiteral("二维码："), Edt_QuickCode}});
    Lbl_QuickTip = tipLabel();
    auto *v = static_cast<QVBoxLayout *>(page->layout());
    v->addWidget(Lbl_QuickTip);
    v->addStretch();
    Btn_QuickPay = new QPushButton(QStringLiteral("下单支付"));
    buttonRow(page, {Btn_QuickPay, exitButton()});
    connect(Btn_QuickPay, &QPushButton::clicked, this, &TFrm_NetPayMan::Btn_QuickPayClick);
    connect(Edt_QuickCode, &QLineEdit::returnPressed, Btn_QuickPay, &QPushButton::click);
    return page;
}

// Hides every page not in `pages` and selects `current`, which should be one of them.
void TFrm_NetPayMan::showOnly(const QList<QWidget *> &pages, QWidget *current)
{
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, pages.contains(PageControl->widget(i)));
    PageControl->setCurrentWidget(current);
}

void TFrm_NetPayMan::setState(State state)
{
    m_state = state;
    // Polling counts as idle for the controls, so the operator may still query by hand or leave
    // while the timer waits.
    const bool idle = state != State::Calling;
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(idle);
    for (QLineEdit *e : {Edt_BuyerID, Edt_QuickCode})
        e->setEnabled(idle);
    // A call's tip shows only on the page that is current.
    for (QLabel *tip : {Lbl_PreTip, Lbl_BarTip, Lbl_QuickTip})
        tip->setVisible(state == State::Calling && tip->parentWidget() == PageControl->currentWidget());
}

void TFrm_NetPayMan::SetupPayment(const TAlipay_DealSet &request)
{
    // The service takes the request first; the captions below follow the platform as the service
    // holds it.
    m_service.SetupPayment(m_platform, request);
    const int platform = m_service.platform();
    Lbl_BarCode->setText(platform == kWxpay   ? QStringLiteral("微信授权码：")
                         : platform == kQbpay ? QStringLiteral("二维码：")
                                              : QStringLiteral("买家动态ID："));
    setWindowTitle(platformCaption(platform));

    // For payments and queries the checkout type is the use kind. For refunds it comes from
    // RefundCheckOutType; with useKind 0 the checkout's Qb flag is looked up first, and a failed
    // lookup leaves the flag empty.
    m_checkOutType = m_useKind;
    if (m_formMode == ModeRefund) {
        std::optional<int> isQb;
        if (m_useKind == 0)
            GuardDatabase(kSource, [&] { isQb = db::CheckOutIsQb(m_db, m_service.request().CheckoutID); });
        m_checkOutType = RefundCheckOutType(m_useKind, isQb);
    }
    const TAlipay_DealSet &r = m_service.request();
    // A refund gets a new order number for the refund itself, and a query keeps the number it
    // checks. A payment gets a new number that is shown on all three payment pages.
    switch (m_formMode) {
    case ModeRefund:
        m_service.renewDealPayNO(m_checkOutType);
        Edt_RefundOldDealPayNO->setText(r.OldDealPayNO);
        Edt_RefundDealPayNO->setText(r.DealPayNO);
        Edt_RefundMoney->setText(r.DealPayMoney.toString2());
        showOnly({TS_Refund}, TS_Refund);
        break;
    case ModeQuery:
        Edt_QueryDealPayNO->setText(r.DealPayNO);
        showOnly({TS_Query}, TS_Query);
        break;
    default:
        m_service.renewDealPayNO(m_checkOutType);
        showOrderNumber();
        Edt_PreSubject->setText(r.subject);
        Edt_BarSubject->setText(r.subject);
        for (QLineEdit *e : {Edt_PreMoney, Edt_BarMoney, Edt_QuickMoney})
            e->setText(r.DealPayMoney.toString2());
        // Quick pay is offered only for Qb; either way the barcode page opens first.
        if (platform == kQbpay)
            showOnly({TS_PreOrder, TS_Barcode, TS_QuickPay}, TS_Barcode);
        else
            showOnly({TS_PreOrder, TS_Barcode}, TS_Barcode);
        Edt_BuyerID->setFocus();
        break;
    }
    // Ending in Idle also enables the controls of the pages shown.
    setState(State::Idle);
}

void TFrm_NetPayMan::showOrderNumber()
{
    for (QLineEdit *e : {Edt_PreDealPayNO, Edt_BarDealPayNO, Edt_QuickDealPayNO})
        e->setText(m_service.request().DealPayNO);
}

void TFrm_NetPayMan::renewDealPayNO()
{
    m_service.renewDealPayNO(m_checkOutType);
    showOrderNumber();
}

void TFrm_NetPayMan::focusField(int field)
{
    // Only a code fault moves focus: to the quick-pay code on that page, and to the buyer code
    // otherwise.
    if (field == EntryFault::Code)
        (PageControl->currentWidget() == TS_QuickPay ? Edt_QuickCode : Edt_BuyerID)->setFocus();
}

void TFrm_NetPayMan::showStatus()
{
    Lbl_QueryStatus->setText(m_service.statusText());
}

bool TFrm_NetPayMan::confirmAndClose()
{
    // The record is saved as paid first. A failed save keeps the dialog open and returns false, so
    // the callers fall back to waiting or polling.
    if (!m_service.SaveAlipayInfo(db::DealPaid, true))
        return false;
    if (m_formMode == ModePayment && !m_service.recordChanged() && !m_confirmedHere) {
        // Recorded paid before this dialog could (another workstation's
        // query, or a round under way before the dialog held the order):
        // the payment is still this sale's, with the amount on record and
        // its paid receipt printed here, where the guest waits.
        std::optional<db::AlipayRecordState> record;
        GuardDatabaseQuietly(kSource, [&] { record = db::AlipayRecordStateOf(m_db, m_service.request().AlipayInfoID); });
        // Unless it is still paid and unused, the order has already been used and cannot pay this
        // sale.
        if (!record || record->payStatus != db::PayPaidUnused) {
            ShowMsg(db::kPayOrderUsed, 1);
            return false;
        }
        m_service.takeRecordedAmount(record->dealPayMoney);
        if (m_service.printReceipt)
            m_service.printReceipt(m_service.request().AlipayInfoID, false);
    }
    // Set so that a later confirmation in this dialog skips the check for an order recorded
    // elsewhere.
    m_confirmedHere = true;
    done(mrOk);
    return true;
}

void TFrm_NetPayMan::Btn_PreCreateClick()
{
    // Only when Idle, so a polling or calling dialog cannot create a second order.
    if (m_state != State::Idle)
        return;
    const TAlipay_DealSet &r = m_service.request();
    // Called with an empty buyer code and false, because the pre-order page needs no code.
    if (const auto fault = CheckPayEntry(m_service.platform(), r.DealPayNO, r.subject, {}, r.DealPayMoney, false)) {
        ShowMsg(fault->message, 1);
        focusField(fault->field);
        return;
    }
    setState(State::Calling);
    // On failure the dialog returns to Idle on the same page. On success the QR code is shown if
    // it renders, and the dialog waits on the query page.
    m_service.PrecreateOrder([this](bool ok) {
        if (!ok) {
            setState(State::Idle);
            return;
        }
        const QImage picture = MakeQRPicture(m_service.request().qrcode);
        if (!picture.isNull()) {
            Img_QRCode->setPixmap(QPixmap::fromImage(picture));
            Img_QRCode->show();
        }
        startWaiting();
    });
}

void TFrm_NetPayMan::startWaiting()
{
    Edt_QueryDealPayNO->setText(m_service.request().DealPayNO);
    showOnly({TS_Query}, TS_Query);
    // Resets the count so the question after three polls counts from this order.
    m_pollCount = 0;
    startPolling(kPollMs);
}

void TFrm_NetPayMan::startPolling(int intervalMs)
{
    Tmr_Alipayquery.setInterval(intervalMs);
    Tmr_Alipayquery.start();
    // Set after the timer starts; Polling leaves the controls usable while it runs.
    setState(State::Polling);
}

void TFrm_NetPayMan::Btn_BarPayClick()
{
    if (m_state != State::Idle)
        return;
    const TAlipay_DealSet &r = m_service.request();
    const int platform = m_service.platform();
    // Called with true, because the barcode page needs the buyer code.
    if (const auto fault = CheckPayEntry(platform, r.DealPayNO, r.subject, Edt_BuyerID->text(), r.DealPayMoney, true)) {
        ShowMsg(fault->message, 1);
        focusField(fault->field);
        return;
    }
    // Qb codes also pass CheckQbAccountCode; a non-empty result is the message to show.
    if (platform == kQbpay) {
        const QString wrong = CheckQbAccountCode(Edt_BuyerID->text());
        if (!wrong.isEmpty()) {
            ShowMsg(wrong, 1);
            Edt_BuyerID->setFocus();
            return;
        }
    }
    m_service.setBuyerCode(Edt_BuyerID->text().trimmed());
    setState(State::Calling);
    m_service.BarcodePay([this](BarcodeOutcome outcome) {
        switch (outcome) {
        case BarcodeOutcome::NotSent:
            setState(State::Idle);
            return;
        // The gateway refused: the code is cleared and the dialog closes as cancelled.
        case BarcodeOutcome::Refused:
            Edt_BuyerID->clear();
            setState(State::Idle);
            done(mrCancel);
            return;
        case BarcodeOutcome::Unknown:
            // It may have charged: no new payment, only the same order
            // queried, polling from now on; the page says why it waits.
            Lbl_QueryNotice->setText(m_service.statusText().trimmed());
            Lbl_QueryNotice->show();
            startWaiting();
            return;
        // Reported paid, but confirmed by a query before the record is saved. A query that does
        // not confirm falls back to polling from the first round.
        case BarcodeOutcome::Paid:
            Edt_QueryDealPayNO->setText(m_service.request().DealPayNO);
            showOnly({TS_Query}, TS_Query);
            m_service.QueryOrder(false, [this](bool paid) {
                showStatus();
                if (paid && confirmAndClose())
                    return;
                m_pollCount = 0;
                startPolling(kPollMs);
            });
            return;
        }
    });
}

void TFrm_NetPayMan::Btn_QuickPayClick()
{
    if (m_state != State::Idle)
        return;
    const TAlipay_DealSet &r = m_service.request();
    const QString code = Edt_QuickCode->text().trimmed();
    if (code.isEmpty()) {
        ShowMsg(QStringLiteral("二维码信息不能为空"), 1);
        Edt_QuickCode->setFocus();
        return;
    }
    // Zero is allowed here; only negative amounts are refused.
    if (r.DealPayMoney.isNegative()) {
        ShowMsg(QStringLiteral("支付金额不能小于0"), 1);
        return;
    }
    // Other platforms stop here without a message.
    if (m_service.platform() != kQbpay)
        return;
    QString wrong;
    const std::optional<QbPaidCode> parsed = ParseQbPaidCode(code, &wrong);
    if (!parsed) {
        ShowMsg(wrong, 1);
        Edt_QuickCode->setFocus();
        return;
    }
    std::optional<db::QbPayRecord> earlier;
    // A failed lookup stops the payment. With no record found, qbPaymode 0 goes to the service.
    if (!GuardDatabase(kSource, [&] { earlier = db::FindQbPayRecord(m_db, parsed->payId.toInt()); }))
        return;
    m_service.setQbPaidCode(code, parsed->payId, parsed->validCode, earlier ? earlier->qbPaymode : 0);
    setState(State::Calling);
    // The answer goes to quickPayFound, which decides with the record found above.
    m_service.QueryOrder(true, [this, earlier](bool paid) {
        setState(State::Idle);
        quickPayFound(paid, earlier);
    });
}

void TFrm_NetPayMan::quickPayFound(bool paid, std::optional<db::QbPayRecord> earlier)
{
    if (!paid) {
        Edt_QuickCode->clear();
        ShowMsg(QStringLiteral("二维码信息不可用，请确认!"), 1);
        return;
    }
    // A code without a record gets a requested row and then a paid row; both must save before the
    // dialog closes.
    if (!earlier) {
        if (m_service.SaveAlipayInfo(db::DealRequested, true) && m_service.SaveAlipayInfo(db::DealPaid, true))
            done(mrOk);
        return;
    }
    // An order recorded as unpaid or paid-unused is continued under the current staff. An order
    // already paid and unused closes without another save.
    if (earlier->payStatus == db::PayUnpaid || earlier->payStatus == db::PayPaidUnused) {
        m_service.continueRecordedOrder(*earlier, CurrentStaffID);
        if (earlier->payStatus == db::PayPaidUnused || m_service.SaveAlipayInfo(db::DealPaid, true)) {
            done(mrOk);
            return;
        }
    } else {
        // Used, or refunded: this code pays nothing any more.
        Edt_QuickCode->clear();
        ShowMsg(db::kPayOrderUsed, 1);
        Edt_QuickCode->setFocus();
    }
    // A recorded code that leaves the dialog open takes a fresh order number, so the next attempt
    // does not reuse this one.
    renewDealPayNO();
}

void TFrm_NetPayMan::Btn_PaidBillsClick()
{
    if (m_state != State::Idle)
        return;
    // The list opens in choose mode, filtered to this dialog's platform.
    TFrm_AlipayInfo list(m_gateway, m_db, this);
    list.ChooseMode = 1;
    list.Platform = m_service.platform();
    if (runPaidBills(list) == mrOk && list.chosenRow()) {
        // The hand-over names the chosen order, not this dialog's unused number.
        m_service.handOverPaidOrder(list.chosenRow()->alipayInfoId, list.chosenRow()->dealPayMoney,
                                    list.chosenRow()->dealPayNo);
        done(mrOk);
        return;
    }
    // On cancel, or OK without a chosen row, a fresh order number replaces the current one.
    renewDealPayNO();
}

void TFrm_NetPayMan::Btn_QueryClick()
{
    // Allowed while polling: the timer stops and this query takes the place of the next poll,
    // after which polling goes on at the slower query interval.
    if (m_state == State::Calling)
        return;
    if (Edt_QueryDealPayNO->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("订单号不能为空"), 1);
        return;
    }
    Tmr_Alipayquery.stop();
    setState(State::Calling);
    m_service.QueryOrder(true, [this](bool paid) {
        showStatus();
        if (paid && confirmAndClose())
            return;
        startPolling(kQueryPollMs);
    });
}

void TFrm_NetPayMan::Tmr_AlipayqueryTimer()
{
    Tmr_Alipayquery.stop();
    // Returns quietly when no longer polling, for example after a query by hand took over.
    if (m_state != State::Polling || Edt_QueryDealPayNO->text().trimmed().isEmpty())
        return;
    std::optional<db::AlipayRecordState> record;
    const bool read =
        GuardDatabaseQuietly(kSource, [&] { record = db::AlipayRecordStateOf(m_db, m_service.request().AlipayInfoID); });
    if (read && record && record->payStatus == db::PayPaidUnused) {
        // Paid, recorded by another asker: the payment is still this dialog's.
        if (!confirmAndClose())
            setState(State::Idle);
        return;
    }
    // A failed read, a missing record, any status other than unpaid, or a refused order ends
    // polling.
    if (!read || !record || record->payStatus != db::PayUnpaid || record->refused) {
        // Nothing left to wait for: the query button still asks by hand.
        setState(State::Idle);
        return;
    }
    setState(State::Calling);
    m_service.QueryOrder(true, [this](bool paid) {
        showStatus();
        // Counts answered polls. At 5000 ms the question after three unpaid answers comes about 15
        // seconds in, plus the time the calls take.
        ++m_pollCount;
        if (paid && confirmAndClose())
            return;
        if (!paid && m_pollCount >= 3) {
            m_pollCount = 0;
            // Idle while the question is open, with the timer stopped.
            setState(State::Idle);
            if (ShowMsg(QStringLiteral("长时间未支付是否退出等待"), 2) == mrYes) {
                // The guest may have paid while the question waited.
                leave(mrCancel, true);
                return;
            }
        }
        // When the operator answers No, or fewer than three polls have run, the timer polls again
        // at its current interval.
        startPolling(Tmr_Alipayquery.interval());
    });
}

void TFrm_NetPayMan::Btn_RefundClick()
{
    if (m_state != State::Idle)
        return;
    if (m_service.request().OldDealPayNO.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("原订单号不能为空"), 1);
        return;
    }
    if (m_service.request().DealPayNO.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("订单号不能为空"), 1);
        return;
    }
    setState(State::Calling);
    // On failure the refund page stays open for another try; success closes with mrOk.
    m_service.Refund([this](bool ok) {
        setState(State::Idle);
        if (ok)
            done(mrOk);
    });
}

void TFrm_NetPayMan::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves with mrNo through leave, where the exit button uses mrCancel.
    if (event->key() == Qt::Key_Escape) {
        leave(mrNo);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrm_NetPayMan::reject()
{
    // The title bar's close: as "退出", never in the middle of a call.
    leave(mrCancel);
}

} // namespace dc::rooms
