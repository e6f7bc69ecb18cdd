/*
 * Lists the online deposit orders that match the typed conditions and shows the lines of the
 * selected order, with confirmation and cancellation of a pending deposit order. Each time the
 * window is shown, the conditions reset to the last day on the server clock and a search runs.
 * Each search selects the first order, which loads its lines. Confirmation goes through
 * OpenOnlineConfirmation with the default cabinet and board refresh the owner set, and both
 * confirmation and cancellation search again afterwards. Grid layouts are applied on show and
 * saved in done, under one settings section.
 */
#include "deposit/online/TFrm_OnlineRegister.h"

#include "core/controls/CaptionKeys.h"
#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/controls/ChildForm.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridLayout.h"
#include "database/deposit/online/OnlineOrders.h"
#include "deposit/QueryWindowParts.h"
#include "database/engine/ServerClock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

const QString kSection = QStringLiteral("TFrm_OnlineRegister");
} // namespace

TFrm_OnlineRegister::TFrm_OnlineRegister(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_OnlineRegister"));
    setWindowTitle(QStringLiteral("查询"));
    edt_Voucher = new QLineEdit;
    edt_Voucher->setMaxLength(50);
    edt_ClientName = new QLineEdit;
    edt_ClientName->setMaxLength(20);
    edt_CustomerID = new QLineEdit;
    edt_CustomerID->setMaxLength(18);
    edt_ClientTelephone = new QLineEdit;
    edt_ClientTelephone->setMaxLength(18);
    CheckBox1 = new QCheckBox(QStringLiteral("寄存时间："));
    dtp_ConsignBeginDate = new QDateEdit;
    dtp_ConsignEndDate = new QDateEdit;
    for (QDateEdit *d : {dtp_ConsignBeginDate, dtp_ConsignEndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
        d->setCalendarPopup(true);
    }
    dtp_ConsignBeginTime = new QTimeEdit;
    dtp_ConsignEndTime = new QTimeEdit;
    for (QTimeEdit *t : {dtp_ConsignBeginTime, dtp_ConsignEndTime})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    gaedit_Staff = NewStaffLookup();
    gaedit_ServeMan = NewStaffLookup();
    edtSalesManager = NewStaffLookup(true);
    for (TDictionaryExEdit *e : {gaedit_Staff, gaedit_ServeMan, edtSalesManager})
        e->DictionaryExPosition = dpFollowEdit;
    btn_Search = new QPushButton(QStringLiteral("查询[F3]"));
    btn_ShowAll = new QPushButton(QStringLiteral("重置 [F2]"));
    btn_Edit = new QPushButton(QStringLiteral("处理[F1]"));
    btn_Del = new QPushButton(QStringLiteral("删除[F4]"));
    // With auto-default off, pressing Enter in a field does not press whichever button last took
    // focus.
    for (QPushButton *b : {btn_Search, btn_ShowAll, btn_Edit, btn_Del})
        b->setAutoDefault(false);

    // Read-only grid of the orders. operatorType, nSTATUS and onlinebillid are read from its rows
    // although they are not shown as columns.
    dbg_Voucher = NewReadOnlyGrid(QStringLiteral("dbg_Voucher"),
                               {GridColumn::make(QStringLiteral("billno"), QStringLiteral("在线寄存单编号"), 95),
                                GridColumn::make(QStringLiteral("CardNum"), QStringLiteral("会员卡号"), 80),
                                GridColumn::make(QStringLiteral("ClientName"), QStringLiteral("寄存人"), 70),
                                GridColumn::make(QStringLiteral("mobile"), QStringLiteral("联系电话"), 95),
                                GridColumn::make(QStringLiteral("orderdatetime"), QStringLiteral("寄存时间"), 130),
                                GridColumn::make(QStringLiteral("RoomName"), QStringLiteral("包厢名称"), 60),
                                GridColumn::make(QStringLiteral("operatorname"), QStringLiteral("寄存经办人"), 68),
                                GridColumn::make(QStringLiteral("SellManagerName"), QStringLiteral("销售经理"), 65),
                                GridColumn::make(QStringLiteral("servicestaff"), QStringLiteral("寄存服务员"), 68),
                                GridColumn::make(QStringLiteral("ordersource"), QStringLiteral("订单来源"), 65),
                                GridColumn::make(QStringLiteral("statusName"), QStringLiteral("订单状态"), 60),
                                GridColumn::make(QStringLiteral("remark"), QStringLiteral("寄存备注"), 100),
                                GridColumn::make(QStringLiteral("SureName"), QStringLiteral("确认人"), 60),
                                GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单编号"), 100)});
    // The phone and the order time show whole. At 1024x768 the columns past
    // the staff lie to the right, reached by the grid's scroll bar: whole,
    // the fourteen titles need half as much room again as the screen has.
    dbg_Voucher->setFieldKind(QStringLiteral("orderdatetime"), FieldKind::DateTime);
    // Columns are addressed by position, with 3 as mobile and 4 as orderdatetime, so a change to
    // the column list above must move these numbers too; the sample texts set the widths.
    dbg_Voucher->fitColumnWidth(3, QStringLiteral("13900000000"));
    dbg_Voucher->fitColumnWidth(4, QStringLiteral("2026-12-12 00:00:00"));
    dbg_VoucherList = NewReadOnlyGrid(QStringLiteral("dbg_VoucherList"),
                                   {GridColumn::make(QStringLiteral("materialname"), QStringLiteral("物品名称"), 160),
                                    GridColumn::make(QStringLiteral("ordernumber"), QStringLiteral("数量"), 70),
                                    GridColumn::make(QStringLiteral("materialunit"), QStringLiteral("单位"), 60),
                                    GridColumn::make(QStringLiteral("typename"), QStringLiteral("寄存类型"), 100),
                                    GridColumn::make(QStringLiteral("remark"), QStringLiteral("备注"), 160)});
    buildLayout();

    // The four date and time edits follow the check box. resetFilters also disables them directly,
    // because setChecked(false) emits no toggled signal when the box is already off.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{dtp_ConsignBeginDate, dtp_ConsignBeginTime, dtp_ConsignEndDate,
                                                           dtp_ConsignEndTime})
            w->setEnabled(on);
    });
    connect(btn_Search, &QPushButton::clicked, this, &TFrm_OnlineRegister::btn_SearchClick);
    connect(btn_ShowAll, &QPushButton::clicked, this, &TFrm_OnlineRegister::btn_ShowAllClick);
    connect(btn_Edit, &QPushButton::clicked, this, &TFrm_OnlineRegister::btn_EditClick);
    connect(btn_Del, &QPushButton::clicked, this, &TFrm_OnlineRegister::btn_DelClick);
    // A double click on an order confirms it, just like btn_Edit.
    connect(dbg_Voucher, &DataGrid::rowActivated, this, &TFrm_OnlineRegister::btn_EditClick);
    // Moving the order selection loads that order's lines.
    connect(dbg_Voucher, &DataGrid::currentRowChanged, this, &TFrm_OnlineRegister::showLinesOfCurrentOrder);
    // Filters are set here and reset again by showEvent, so each showing starts from the same
    // conditions.
    resetFilters();
    // MaximizeForm is called again on each show.
    MaximizeForm(this);
    BindCaptionKeys(this); // F1-F4 and Alt+1 as the captions name them, from any field
}

void TFrm_OnlineRegister::buildLayout()
{
    auto *conditions = new QGroupBox(QStringLiteral("查询条件"));
    auto *g = new QGridLayout(conditions);
    // Each field takes two grid columns, label then edit: field column 2 sits in grid columns 4
    // and 5.
    const auto field = [g](int row, int column, const QString &label, QWidget *w) {
        g->addWidget(new QLabel(label), row, column * 2);
        g->addWidget(w, row, column * 2 + 1);
    };
    field(0, 0, QStringLiteral("在线寄存单编号："), edt_Voucher);
    field(0, 1, QStringLiteral("寄存人： "), edt_ClientName);
    field(0, 2, QStringLiteral("会员卡号:"), edt_CustomerID);
    field(0, 3, QStringLiteral("联系电话:"), edt_ClientTelephone);
    auto *period = new QHBoxLayout;
    period->addWidget(dtp_ConsignBeginDate);
    period->addWidget(dtp_ConsignBeginTime);
    period->addWidget(new QLabel(QStringLiteral("至")));
    period->addWidget(dtp_ConsignEndDate);
    period->addWidget(dtp_ConsignEndTime);
    period->addStretch();
    g->addWidget(CheckBox1, 1, 0);
    // The period spans grid columns 1 to 5, beside the check box in column 0.
    g->addLayout(period, 1, 1, 1, 5);
    field(2, 0, QStringLiteral("寄存经办人："), gaedit_Staff);
    field(2, 1, QStringLiteral("寄存服务员："), gaedit_ServeMan);
    field(2, 2, QStringLiteral("销售经理:"), edtSalesManager);
    auto *searchButtons = new QHBoxLayout;
    searchButtons->addWidget(btn_Search);
    searchButtons->addWidget(btn_ShowAll);
    g->addLayout(searchButtons, 1, 6, 1, 2);
    g->addWidget(NewRedLabel(QStringLiteral("双击选择未处理在线寄存单")), 2, 6, 1, 2);
    // Only the edit columns stretch; the label columns keep their natural width.
    for (int c : {1, 3, 5, 7})
        g->setColumnStretch(c, 1);

    auto *orders = new QGroupBox(QStringLiteral("寄存单信息"));
    (new QVBoxLayout(orders))->addWidget(dbg_Voucher);
    auto *lines = new QGroupBox(QStringLiteral("寄存单明细信息"));
    (new QVBoxLayout(lines))->addWidget(dbg_VoucherList);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btn_Edit, btn_Del}) {
        b->setMinimumSize(110, 34);
        buttons->addWidget(b);
    }

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pageOnlineOrders"));
    page->setStyleSheet(QStringLiteral("#pageOnlineOrders { background: #ECF5FF; }"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(conditions);
    // Orders and lines share the height in the ratio 3 to 2.
    v->addWidget(orders, 3);
    v->addWidget(lines, 2);
    v->addLayout(buttons);
    auto *tabs = new QTabWidget;
    tabs->addTab(page, QStringLiteral("在线寄存单查询[Alt+1]"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs);
}

void TFrm_OnlineRegister::resetFilters()
{
    for (QLineEdit *e : {edt_Voucher, edt_ClientName, edt_CustomerID, edt_ClientTelephone})
        e->clear();
    for (TDictionaryExEdit *e : {gaedit_Staff, gaedit_ServeMan, edtSalesManager}) {
        e->clear();
        // The chosen id is cleared along with the text; filter() reads both, and a look-up that
        // has text filters by its id.
        e->SelectedValue.clear();
    }
    CheckBox1->setChecked(false);
    for (QWidget *w : std::initializer_list<QWidget *>{dtp_ConsignBeginDate, dtp_ConsignBeginTime, dtp_ConsignEndDate,
                                                       dtp_ConsignEndTime})
        w->setEnabled(false);
    // The period defaults to the last day on the server clock: with the server at 14:30, it runs
    // from yesterday 14:30 to today 14:30.
    const QDateTime now = db::serverNow();
    dtp_ConsignBeginDate->setDate(now.date().addDays(-1));
    dtp_ConsignBeginTime->setTime(now.time());
    dtp_ConsignEndDate->setDate(now.date());
    dtp_ConsignEndTime->setTime(now.time());
}

OnlineOrderFilter TFrm_OnlineRegister::filter() const
{
    OnlineOrderFilter f;
    f.voucher = edt_Voucher->text();
    f.customerId = edt_CustomerID->text();
    f.clientName = edt_ClientName->text();
    f.phone = edt_ClientTelephone->text();
    f.staffText = gaedit_Staff->text();
    f.staffId = gaedit_Staff->SelectedValue;
    f.serveManText = gaedit_ServeMan->text();
    f.serveManId = gaedit_ServeMan->SelectedValue;
    f.salesManagerText = edtSalesManager->text();
    f.salesManagerId = edtSalesManager->SelectedValue;
    f.byTime = CheckBox1->isChecked();
    // Each bound joins its date edit with its time edit.
    f.begin = QDateTime(dtp_ConsignBeginDate->date(), dtp_ConsignBeginTime->time());
    f.end = QDateTime(dtp_ConsignEndDate->date(), dtp_ConsignEndTime->time());
    return f;
}

void TFrm_OnlineRegister::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show sent by the window system, such as a restore, keeps the list and conditions as they
    // were.
    if (event->spontaneous())
        return;
    MaximizeForm(this);
    ApplyGridLayout(dbg_Voucher, kSection);
    ApplyGridLayout(dbg_VoucherList, kSection);
    resetFilters();
    btn_SearchClick();
}

void TFrm_OnlineRegister::done(int result)
{
    // Layouts are saved however the dialog ends, since accept, reject and a close all pass through
    // done.
    SaveGridLayout(dbg_Voucher, kSection);
    SaveGridLayout(dbg_VoucherList, kSection);
    QDialog::done(result);
}

void TFrm_OnlineRegister::open(DataGrid *grid, const BoundSql &sql)
{
    // When the guarded load does not succeed, the grid is emptied instead of keeping the previous
    // rows.
    if (!GuardDatabase(kSection, [&] { grid->loadQuery(sql.sql, sql.args); }))
        grid->setRows({}, {});
}

void TFrm_OnlineRegister::btn_SearchClick()
{
    // When the texts are not searchable, the list stays as it is.
    if (!searchable(onlineOrderSearchTexts(filter())))
        return;
    open(dbg_Voucher, onlineOrdersQuery(filter()));
    // Selecting row 0 may already load the lines through currentRowChanged. The explicit call
    // after it also clears the lines when no order is listed.
    if (!dbg_Voucher->isEmpty())
        dbg_Voucher->setCurrentRow(0);
    showLinesOfCurrentOrder();
}

void TFrm_OnlineRegister::btn_ShowAllClick()
{
    resetFilters();
    btn_SearchClick();
}

void TFrm_OnlineRegister::showLinesOfCurrentOrder()
{
    const int r = dbg_Voucher->currentRow();
    // With no order selected, the lines grid is cleared instead of keeping the lines of an order
    // that is no longer shown.
    if (r < 0) {
        dbg_VoucherList->setRows({}, {});
        return;
    }
    // The lines are loaded by the onlinebillid of the selected row.
    open(dbg_VoucherList, onlineOrderLinesQuery(dbg_Voucher->fieldValue(r, QStringLiteral("onlinebillid")).toInt()));
}

int TFrm_OnlineRegister::pendingOrderRow() const
{
    const int r = dbg_Voucher->currentRow();
    // Rows that are not deposit orders return -1 with no message; a deposit order that is not
    // pending shows a message first.
    if (r < 0 || dbg_Voucher->fieldValue(r, QStringLiteral("operatorType")).toInt() != db::kDepositOrder)
        return -1;
    if (dbg_Voucher->fieldValue(r, QStringLiteral("nSTATUS")).toInt() != db::OrderPending) {
        ShowMsg(db::kChooseAPendingOrder, 1);
        return -1;
    }
    return r;
}

void TFrm_OnlineRegister::btn_EditClick()
{
    const int r = pendingOrderRow();
    if (r < 0)
        return;
    const int order = dbg_Voucher->fieldValue(r, QStringLiteral("onlinebillid")).toInt();
    OpenOnlineConfirmation(order, DefaultCabinetName, DefaultCabinetID, refreshBoard, m_runConfirmation);
    // Confirmed, or refused and so marked failed: either way no longer the pending order listed.
    btn_SearchClick();
}

void TFrm_OnlineRegister::btn_DelClick()
{
    const int r = pendingOrderRow();
    if (r < 0)
        return;
    // The bill number is used only in the question; the order id is what gets cancelled.
    const QString billNo = dbg_Voucher->fieldValue(r, QStringLiteral("billno")).toString();
    if (ShowMsg(QStringLiteral("是否删除此寄存单: ") + billNo, 2) != mrYes)
        return;
    const int order = dbg_Voucher->fieldValue(r, QStringLiteral("onlinebillid")).toInt();
    // A result that is not ok is either a database failure or a refusal, and the two are told
    // apart below.
    const db::ProcResult cancelled = db::CancelOnlineOrder(acnRAZCharge(), order);
    if (!cancelled.ok()) {
        showRefusal(cancelled, kSection);
        // A database failure leaves the list as it is; a refusal means
        // another workstation confirmed or cancelled it meanwhile.
        if (isDatabaseFailure(cancelled))
            return;
    }
    // Reached on success or after a refusal, so the list shows the order's current state.
    btn_SearchClick();
}

} // namespace dc::deposit
