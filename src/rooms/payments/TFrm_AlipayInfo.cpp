/*
 * Lists the online payment records of a period in a grid and lets the operator refund, query,
 * reprint, print or export them. Opening the dialog loads the list from the filter fields and
 * starts an UnknownOrderRequery, whose end reloads the list; closing stops a round still running
 * and saves the grid layout. Refund and query open TFrm_NetPayMan on the current row through
 * runDialog, which reloads the list afterwards. In choose mode, a double click on a paid, unused
 * order prints its receipt once, keeps the order as the chosen row and closes with mrOk.
 */
#include "rooms/payments/TFrm_AlipayInfo.h"

#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/login/Rights.h"
#include "core/settings/SystemParameters.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/controls/WindowFit.h"
#include "core/grid/ColumnChooser.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridPrinting.h"
#include "core/controls/GridPrintPreview.h"
#include "core/settings/BusinessDay.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "rooms/payments/PaymentListGrid.h"
#include "rooms/payments/PaymentListQueries.h"
#include "rooms/payments/PayReceipt.h"
#include "rooms/payments/TFrm_NetPayMan.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace dc::rooms {

namespace {
// Settings section for the grid layout, and the name under which database failures of this dialog
// are reported.
const QString kSection = QStringLiteral("TFrm_AlipayInfo");
const QString kTitle = QStringLiteral("网络支付明细");
const QString kEmpty = QStringLiteral("网络支付明细为空不能打印");
const QString kChooseHint = QStringLiteral("双击选择已付款账单");
// Right number checked with HasPopedom for the current staff before a refund, or before confirming
// a requested refund.
constexpr int kRefundRight = 2835;

// Codes are appended in the same order as the texts, so the selected index finds its code in
// CodeItems. Item 0 is selected; in both filters here that is the -999 entry that goes with "all".
void fillCodes(TComboBoxCode *combo, const QList<std::pair<QString, QString>> &items)
{
    combo->Clear();
    for (const auto &[code, text] : items) {
        combo->addItem(text);
        combo->CodeItems << code;
    }
    combo->setCurrentIndex(0);
}
} // namespace

TFrm_AlipayInfo::TFrm_AlipayInfo(NetPayGateway &gateway, const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent)
    , m_gateway(gateway)
    , m_db(db)
{
    setObjectName(QStringLiteral("Frm_AlipayInfo"));
    setWindowTitle(kTitle);
    createFilterFields();
    createPaymentGrid();
    btn_Print = new QPushButton(QStringLiteral("打印报表"));
    btn_Excel = new QPushButton(QStringLiteral("导出Excel"));
    btn_Refund = new QPushButton(QStringLiteral("退单"));
    btn_Query = new QPushButton(QStringLiteral("收单查询"));
    btn_RePrint = new QPushButton(QStringLiteral("补 打"));
    btn_Exit = new QPushButton(QStringLiteral("退出"));
    // Refund and query stay off until rowChanged sees a row whose status allows them.
    btn_Refund->setEnabled(false);
    btn_Query->setEnabled(false);
    // Exit is shown only in choose mode, by showEvent.
    btn_Exit->hide();
    buildLayout();

    connect(btn_Search, &QPushButton::clicked, this, &TFrm_AlipayInfo::LoadPaymentList);
    connect(btn_Print, &QPushButton::clicked, this, &TFrm_AlipayInfo::btn_PrintClick);
    connect(btn_Excel, &QPushButton::clicked, this, &TFrm_AlipayInfo::btn_ExcelClick);
    connect(btn_Refund, &QPushButton::clicked, this, &TFrm_AlipayInfo::btn_RefundClick);
    connect(btn_Query, &QPushButton::clicked, this, &TFrm_AlipayInfo::btn_QueryClick);
    connect(btn_RePrint, &QPushButton::clicked, this, &TFrm_AlipayInfo::btn_RePrintClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbg_AlipayInfo, &DataGrid::currentRowChanged, this, &TFrm_AlipayInfo::rowChanged);
    connect(dbg_AlipayInfo, &DataGrid::rowActivated, this, &TFrm_AlipayInfo::chooseCurrentRow);
    // Default runner: the payment dialog runs modally.
    runPayDialog = [](TFrm_NetPayMan &dialog) { return dialog.exec(); };

    // Both ends of the current business day, split into the date and time editors that
    // LoadPaymentList joins back into QDateTimes.
    const TBusinessDateTime today = currentBusinessDay();
    const QDateTime begin = today.GetBeginDateTime();
    const QDateTime end = today.GetEndDateTime();
    dtp_BeginDate->setDate(begin.date());
    dtp_BeginTime->setTime(begin.time());
    dtp_EndDate->setDate(end.date());
    dtp_EndTime->setTime(end.time());
    MaximizeForm(this);
}

void TFrm_AlipayInfo::createFilterFields()
{
    dtp_BeginDate = new QDateEdit;
    dtp_EndDate = new QDateEdit;
    for (QDateEdit *d : {dtp_BeginDate, dtp_EndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
        d->setCalendarPopup(true);
    }
    dtp_BeginTime = new QTimeEdit;
    dtp_EndTime = new QTimeEdit;
    for (QTimeEdit *t : {dtp_BeginTime, dtp_EndTime})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    gaedit_Staff = new TDictionaryExEdit;
    gaedit_Staff->SQL = paymentListStaffSql();
    gaedit_Staff->Columns = {{QStringLiteral("StaffName"), QStringLiteral("员工姓名"), 80},
                             {QStringLiteral("StaffSpellCode"), QStringLiteral("简拼"), 60},
                             {QStringLiteral("sex"), QStringLiteral("性别"), 40},
                             {QStringLiteral("PaperType"), QStringLiteral("证件类型"), 70},
                             {QStringLiteral("PaperNumber"), QStringLiteral("证件号码"), 120},
                             {QStringLiteral("StaffCard"), QStringLiteral("员工卡号"), 90}};
    // Typing searches by spell code; the selected value is the STAFFID that LoadPaymentList passes
    // as staffId.
    gaedit_Staff->setIndexFieldName(QStringLiteral("STAFFSPELLCODE"));
    gaedit_Staff->ValueFieldName = QStringLiteral("STAFFID");
    gaedit_Staff->setMinimumWidth(100);
    cmb_PayStatus = new TComboBoxCode;
    // Codes are the PayStatus values the filter compares with; -999 goes with the "all" entry.
    fillCodes(cmb_PayStatus, {{QStringLiteral("-999"), QStringLiteral("全  部")},
                              {QStringLiteral("0"), QStringLiteral("客人未付款")},
                              {QStringLiteral("1"), QStringLiteral("已付款未使用")},
                              {QStringLiteral("2"), QStringLiteral("已使用")}});
    edt_DealPayNO = new QLineEdit;
    // The order number filter is limited to db::kDealPayNoMax characters.
    edt_DealPayNO->setMaxLength(db::kDealPayNoMax);
    cmb_PayType = new TComboBoxCode;
    // Entry positions matter: showEvent selects entries 1, 2 or 3 by Platform, which are the codes
    // 0, 1 and 2.
    fillCodes(cmb_PayType, {{QStringLiteral("-999"), QStringLiteral("全  部")},
                            {QStringLiteral("0"), QStringLiteral("支付宝支付")},
                            {QStringLiteral("1"), QStringLiteral("微信支付")},
                            {QStringLiteral("2"), QStringLiteral("Q贝支付")}});
    btn_Search = new QPushButton(QStringLiteral("查 询"));
    lbl_Tip = new QLabel(kChooseHint);
    lbl_Tip->setStyleSheet(QStringLiteral("color: red;"));
    // The hint is shown only in choose mode, by showEvent.
    lbl_Tip->hide();
}

void TFrm_AlipayInfo::createPaymentGrid()
{
    dbg_AlipayInfo = new DataGrid;
    dbg_AlipayInfo->setObjectName(QStringLiteral("dbg_AlipayInfo"));
    SetUpPaymentListGrid(dbg_AlipayInfo);
    QTableView *view = dbg_AlipayInfo->view();
    // Read-only, one whole row at a time, because current() and the buttons act on a single
    // current row.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The right-click menu offers the column chooser, limited by HoldsColumnChooserRight, and a
    // reload of the list.
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("标题选择"), this,
                       [this] { ShowGridTitleSelect(dbg_AlipayInfo, HoldsColumnChooserRight()); });
        menu.addAction(QStringLiteral("刷新数据"), this, &TFrm_AlipayInfo::LoadPaymentList);
        menu.exec(view->viewport()->mapToGlobal(at));
    });
}

TFrm_AlipayInfo::~TFrm_AlipayInfo() = default;

void TFrm_AlipayInfo::buildLayout()
{
    auto *group = new QGroupBox(kTitle);
    auto *g = new QGridLayout;
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("下单时间：")));
    for (QWidget *w : std::initializer_list<QWidget *>{dtp_BeginDate, dtp_BeginTime})
        period->addWidget(w);
    period->addWidget(new QLabel(QStringLiteral("至")));
    for (QWidget *w : std::initializer_list<QWidget *>{dtp_EndDate, dtp_EndTime})
        period->addWidget(w);
    period->addStretch();
    g->addLayout(period, 0, 0, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("收 银 员：")), 1, 0);
    g->addWidget(gaedit_Staff, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("交易状态:")), 1, 2);
    g->addWidget(cmb_PayStatus, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("订单号：")), 2, 0);
    g->addWidget(edt_DealPayNO, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("网络支付类型:")), 2, 2);
    g->addWidget(cmb_PayType, 2, 3);
    g->addWidget(btn_Search, 1, 4);
    g->addWidget(lbl_Tip, 2, 4, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto *buttons = new QVBoxLayout;
    // With autoDefault off, Enter in a filter field never presses one of the side buttons.
    for (QPushButton *b : {btn_Print, btn_Excel, btn_Refund, btn_Query, btn_RePrint, btn_Exit}) {
        b->setAutoDefault(false);
        b->setMinimumSize(96, 32);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(dbg_AlipayInfo, 1);
    body->addLayout(buttons);
    auto *v = new QVBoxLayout(group);
    v->addLayout(g);
    v->addLayout(body, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(group);
}

// Runs only for the dialog's own show, not when the window system shows it again, for example
// after minimising.
void TFrm_AlipayInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    MaximizeForm(this);
    ApplyGridLayout(dbg_AlipayInfo, kSection);
    // Choose mode fixes the type filter to the caller's platform. Platform 1 selects entry 2 (code
    // 1), Platform 2 selects entry 3 (code 2), and anything else selects entry 1 (code 0).
    if (ChooseMode == 1) {
        btn_Exit->show();
        const int shown = Platform == 1 ? 2 : Platform == 2 ? 3 : 1;
        cmb_PayType->setCurrentIndex(shown);
        cmb_PayType->setEnabled(false);
        lbl_Tip->show();
    }
    // The list first shows the records as they stand; RequeryUnknown reloads it once its round
    // ends.
    LoadPaymentList();
    RequeryUnknown();
}

void TFrm_AlipayInfo::done(int result)
{
    // A re-query still under way stops here; its orders stay as recorded.
    delete m_requery;
    // Saved on every close path, OK or cancel, since all of them pass through done.
    SaveGridLayout(dbg_AlipayInfo, kSection);
    QDialog::done(result);
}

// Returns an empty QVariant when no row is current, so toInt() gives 0 and toString() gives an
// empty string.
QVariant TFrm_AlipayInfo::current(const QString &field) const
{
    const int r = dbg_AlipayInfo->currentRow();
    return r < 0 ? QVariant() : dbg_AlipayInfo->fieldValue(r, field);
}

void TFrm_AlipayInfo::LoadPaymentList()
{
    // Remembers the current row's record id so the reload can return to it; -1 when no row is
    // current.
    const int keep = dbg_AlipayInfo->currentRow() < 0 ? -1 : current(QStringLiteral("AlipayInfoID")).toInt();
    db::AlipayInfoFilter f;
    f.begin = QDateTime(dtp_BeginDate->date(), dtp_BeginTime->time());
    f.end = QDateTime(dtp_EndDate->date(), dtp_EndTime->time());
    f.staffId = gaedit_Staff->SelectedValue;
    f.payStatus = cmb_PayStatus->GetSelectedCode().toInt();
    f.dealPayNo = edt_DealPayNO->text().trimmed();
    f.payType = cmb_PayType->GetSelectedCode().toInt();
    f.orderLifetimeHours = NetPayOrderLifetimeHours;
    // A filter the list cannot search by is refused; the list stays as it was.
    if (!searchable(db::alipayInfoFilterTexts(f)))
        return;
    // A failed list shows what it holds; the failure is logged, not shown.
    // A cancelled one stays as it was.
    bool cancelled = false;
    GuardDatabaseQuietly(kSection, [&] { cancelled = !dbg_AlipayInfo->loadInBatches(paymentListBatches(m_db, f)); });
    if (cancelled)
        return;
    const bool empty = dbg_AlipayInfo->isEmpty();
    dbg_AlipayInfo->view()->setToolTip(empty ? QString() : kChooseHint);
    // After the reload, the same record is selected if it is still listed, else the first row, or
    // -1 on an empty list. For example, a kept id that the status filter now hides lands on row 0.
    const int kept = keep < 0 ? -1 : dbg_AlipayInfo->findRow(QStringLiteral("AlipayInfoID"), keep);
    const int at = kept >= 0 || empty ? kept : 0;
    dbg_AlipayInfo->setCurrentRow(at);
    // Called directly so the buttons match the new row even if the row index did not change.
    rowChanged();
}

void TFrm_AlipayInfo::rowChanged()
{
    // Gives -1 with no row, which matches no status and turns both buttons off. Query serves an
    // unpaid order or a requested refund; refund serves only a paid, unused order.
    const int status = dbg_AlipayInfo->currentRow() < 0 ? -1 : current(QStringLiteral("PayStatus")).toInt();
    btn_Query->setEnabled(status == db::PayUnpaid || status == db::PayRefundRequested);
    btn_Refund->setEnabled(status == db::PayPaidUnused);
}

void TFrm_AlipayInfo::RequeryUnknown()
{
    // Parented to the dialog; m_requery is a QPointer, so it reads null once the object is gone.
    m_requery = new UnknownOrderRequery(m_gateway, m_db, this);
    // When the round ends, the object is released later because it is still inside its own
    // callback, and the list reloads to show the changed statuses.
    m_requery->start([this] {
        m_requery->deleteLater();
        m_requery = nullptr;
        LoadPaymentList();
    });
}

// Starts false, so a lookup that does not complete denies the refund.
bool TFrm_AlipayInfo::HasRefundRight() const
{
    bool granted = false;
    GuardDatabase(kSection, [&] { granted = HasPopedom(kRefundRight, CurrentStaffID); });
    return granted;
}

// Opens with useKind 0. The list is reloaded whatever the dialog returned, since a refund or query
// may have changed the row's status.
int TFrm_AlipayInfo::runDialog(int formMode, int platform, const TAlipay_DealSet &request)
{
    TFrm_NetPayMan dialog(m_gateway, m_db, platform, formMode, 0, this);
    dialog.SetupPayment(request);
    const int result = runPayDialog(dialog);
    LoadPaymentList();
    return result;
}

void TFrm_AlipayInfo::btn_RefundClick()
{
    // The status is checked again here, not only through the button's enabled state; with no row,
    // current() gives 0, which fails the check.
    if (current(QStringLiteral("PayStatus")).toInt() != db::PayPaidUnused || dbg_AlipayInfo->currentRow() < 0)
        return;
    if (!HasRefundRight()) {
        ShowMsg(QStringLiteral("您没有退单权限"), 1);
        return;
    }
    // A fresh request each time: nothing of an earlier click carries over.
    TAlipay_DealSet r;
    // Refunds the full amount recorded on the row.
    r.DealPayMoney = Fixed2::fromVariant(current(QStringLiteral("DealPayMoney")));
    r.RefundedOrderMoney = r.DealPayMoney;
    r.SourceAlipayInfoID = current(QStringLiteral("AlipayInfoID")).toInt();
    r.OldDealPayNO = current(QStringLiteral("DealPayNO")).toString();
    r.RefundedQbPayID = current(QStringLiteral("QbPayID")).toString();
    r.StaffID = CurrentStaffID;
    r.subject = ShopNo;
    // Because runDialog opens with useKind 0, SetupPayment passes this CheckoutID of -1 to
    // db::CheckOutIsQb.
    r.CheckoutID = -1;
    // Off before the dialog opens, so the row cannot be refunded twice from one click; the reload
    // after runDialog sets it again from the row's new status.
    btn_Refund->setEnabled(false);
    runDialog(TFrm_NetPayMan::ModeRefund, current(QStringLiteral("payType")).toInt(), r);
}

void TFrm_AlipayInfo::btn_QueryClick()
{
    const int status = current(QStringLiteral("PayStatus")).toInt();
    if (dbg_AlipayInfo->currentRow() < 0 || (status != db::PayUnpaid && status != db::PayRefundRequested))
        return;
    // Confirming a refund re-sends it: the refund right is needed for that too.
    if (status == db::PayRefundRequested && !HasRefundRight()) {
        ShowMsg(QStringLiteral("您没有退单权限"), 1);
        return;
    }
    // The query's request is built from the current row's fields, read through current().
    const TAlipay_DealSet r = statusQueryRequest([this](const QString &field) { return current(field); });
    runDialog(TFrm_NetPayMan::ModeQuery, current(QStringLiteral("payType")).toInt(), r);
}

void TFrm_AlipayInfo::btn_RePrintClick()
{
    // Gives 0 with no current row, which leads to the empty-list message.
    const int id = current(QStringLiteral("AlipayInfoID")).toInt();
    if (id <= 0) {
        ShowMsg(kEmpty, 1);
        return;
    }
    // true marks the print as a reprint.
    PrintPayReceipt(m_db, id, true);
}

void TFrm_AlipayInfo::btn_PrintClick()
{
    // The subtitle is the filter period, to the minute, taken from the editors rather than from
    // the rows shown.
    if (dbg_AlipayInfo->isEmpty()) {
        ShowMsg(kEmpty, 1);
        return;
    }
    const QString fmt = QStringLiteral("yyyy-MM-dd hh:mm");
    PrintGrid(dbg_AlipayInfo, LoggedInGridOperator(), kTitle,
              QStringLiteral("下单时间:") + QDateTime(dtp_BeginDate->date(), dtp_BeginTime->time()).toString(fmt)
                  + QStringLiteral(" - ") + QDateTime(dtp_EndDate->date(), dtp_EndTime->time()).toString(fmt));
}

void TFrm_AlipayInfo::btn_ExcelClick()
{
    ExportGridToExcel(dbg_AlipayInfo, LoggedInGridOperator(), kTitle, -1, 0);
}

void TFrm_AlipayInfo::chooseCurrentRow()
{
    // Does nothing outside choose mode, so a double click in the plain list only moves the row.
    if (ChooseMode != 1 || dbg_AlipayInfo->currentRow() < 0)
        return;
    if (current(QStringLiteral("PayStatus")).toInt() != db::PayPaidUnused) {
        ShowMsg(db::kChoosePaidOrder, 1);
        return;
    }
    const int id = current(QStringLiteral("AlipayInfoID")).toInt();
    // Stays -1 until read; a failed read returns without choosing anything.
    int printFlag = -1;
    if (!GuardDatabase(kSection, [&] { printFlag = db::AlipayPrintFlag(m_db, id); }))
        return;
    // The first choice of an order prints its receipt and sets the flag to 1. An order already
    // printed is not printed again, and a failed print leaves the flag at 0 for the next choice.
    if (printFlag == 0 && PrintPayReceipt(m_db, id, false))
        GuardDatabase(kSection, [&] { db::SetAlipayPrintFlag(m_db, id, 1); });
    // The chosen id, amount and number go to the caller through chosenRow().
    m_chosen = ChosenRow{id, Fixed2::fromVariant(current(QStringLiteral("DealPayMoney"))),
                         current(QStringLiteral("DealPayNO")).toString()};
    done(mrOk);
}

} // namespace dc::rooms
