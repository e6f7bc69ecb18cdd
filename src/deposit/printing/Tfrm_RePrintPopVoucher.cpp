/*
 * A dialog for re-printing take-out vouchers: the operator narrows take-out events by date range,
 * deposit voucher number and two staff lookups, and picks one event in the upper grid. The goods
 * of that event show in the lower grid. The first showing runs the search once, and each change of
 * the current event reloads the goods. The re-print button sends the current event's voucher and
 * take-out moment to PrintPopVoucher with the re-print flag 1. Every search reads its conditions
 * afresh from the widgets through filter().
 */
#include "deposit/printing/Tfrm_RePrintPopVoucher.h"

#include "core/printing/PrintRoutines.h"
#include "core/settings/BusinessDay.h"
#include "core/controls/WindowFit.h"
#include "core/controls/GroupBoxOther.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "deposit/QueryWindowParts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace dc::deposit {

Tfrm_RePrintPopVoucher::Tfrm_RePrintPopVoucher(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("补打支取单"));
    setObjectName(QStringLiteral("frm_RePrintPopVoucher"));

    // The range runs from the current business date to the day after, so the first search covers
    // the business day.
    const QDate day = currentBusinessDay().BusinessDate;
    DT_BeginDate = new QDateEdit(day);
    DT_EndDate = new QDateEdit(day.addDays(1));
    for (QDateEdit *d : {DT_BeginDate, DT_EndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
        d->setCalendarPopup(true);
        d->setMinimumWidth(140);
    }
    edt_VoucherCode = new QLineEdit;
    edt_VoucherCode->setMinimumWidth(110);
    gaedit_POPStaff = NewStaffLookup();
    gaedit_POPServeMan = NewStaffLookup();
    // Focus moves on from the handling staff lookup to the server lookup.
    gaedit_POPStaff->NextControl = gaedit_POPServeMan;
    btn_Search = new QPushButton(QStringLiteral("查询"));
    btn_ShowAll = new QPushButton(QStringLiteral("重置"));

    auto *conditions = new TGroupBoxOther;
    conditions->setLabelCaption(QStringLiteral("查询条件"));
    auto *grid = new QGridLayout(conditions);
    auto *period = new QHBoxLayout;
    period->addWidget(DT_BeginDate);
    period->addWidget(new QLabel(QStringLiteral("至")));
    period->addWidget(DT_EndDate);
    grid->addWidget(new QLabel(QStringLiteral("支取时间：")), 0, 0);
    grid->addLayout(period, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("寄存单号：")), 0, 2);
    grid->addWidget(edt_VoucherCode, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("支取经办人：")), 1, 0);
    grid->addWidget(gaedit_POPStaff, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("支取服务员:")), 1, 2);
    grid->addWidget(gaedit_POPServeMan, 1, 3);
    grid->addWidget(btn_Search, 0, 4);
    grid->addWidget(btn_ShowAll, 1, 4);
    grid->setColumnStretch(5, 1);

    dbg_PopVoucherList = NewReadOnlyGrid(QStringLiteral("dbg_PopVoucherList"),
                                      {GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单号"), 120),
                                       GridColumn::make(QStringLiteral("POPHappenDate"), QStringLiteral("支取时间"), 170),
                                       GridColumn::make(QStringLiteral("PopDealWithPersonName"), QStringLiteral("支取经办人"), 110),
                                       GridColumn::make(QStringLiteral("PopServeManName"), QStringLiteral("支取服务员"))});
    // The moment column shows date and time, which tells apart two take-outs of one voucher on the
    // same day.
    dbg_PopVoucherList->setFieldKind(QStringLiteral("POPHappenDate"), FieldKind::DateTime);
    dbg_PopDetailList = NewReadOnlyGrid(QStringLiteral("dbg_PopDetailList"),
                                     {GridColumn::make(QStringLiteral("MaterName"), QStringLiteral("物品名称"), 150),
                                      GridColumn::make(QStringLiteral("OperationNumber"), QStringLiteral("支取数量")),
                                      GridColumn::make(QStringLiteral("MaterialUnit"), QStringLiteral("单位"))});

    auto *results = new TGroupBoxOther;
    results->setLabelCaption(QStringLiteral("支取信息"));
    auto *resultRow = new QHBoxLayout(results);
    auto *events = new QGroupBox(QStringLiteral("支取信息"));
    (new QVBoxLayout(events))->addWidget(dbg_PopVoucherList);
    auto *goods = new QGroupBox(QStringLiteral("支取明细信息"));
    (new QVBoxLayout(goods))->addWidget(dbg_PopDetailList);
    // The events grid gets three parts of the width and the goods grid two.
    resultRow->addWidget(events, 3);
    resultRow->addWidget(goods, 2);

    btn_RePrint = new QPushButton(QStringLiteral("补 打"));
    btn_RePrint->setToolTip(QStringLiteral("打印帐单"));
    btn_exit = new QPushButton(QStringLiteral("退 出[Esc]"));
    btn_exit->setToolTip(QStringLiteral("退出结帐窗口"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_RePrint);
    buttons->addWidget(btn_exit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(results, 1);
    layout->addLayout(buttons);

    connect(btn_Search, &QPushButton::clicked, this, &Tfrm_RePrintPopVoucher::btn_SearchClick);
    connect(btn_ShowAll, &QPushButton::clicked, this, &Tfrm_RePrintPopVoucher::btn_ShowAllClick);
    connect(btn_RePrint, &QPushButton::clicked, this, &Tfrm_RePrintPopVoucher::btn_RePrintClick);
    // Exit only rejects the dialog; it prints nothing.
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::reject);
    // Every change of the current event reloads the goods grid, including the row set by a search.
    connect(dbg_PopVoucherList, &DataGrid::currentRowChanged, this, [this] { showGoodsOfCurrentEvent(); });
    MaximizeForm(this);
}

RePrintPopFilter Tfrm_RePrintPopVoucher::filter() const
{
    RePrintPopFilter f;
    f.begin = DT_BeginDate->date();
    f.end = DT_EndDate->date();
    f.voucher = edt_VoucherCode->text();
    f.dealWithStaffText = gaedit_POPStaff->text();
    // Both the typed text and the selected id go into the filter, so a typed name with no
    // selection still reaches the query.
    f.dealWithStaffId = gaedit_POPStaff->SelectedValue;
    f.serveManText = gaedit_POPServeMan->text();
    f.serveManId = gaedit_POPServeMan->SelectedValue;
    return f;
}

void Tfrm_RePrintPopVoucher::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag keeps a later re-show from searching again; the first search waits until the dialog
    // is shown rather than running in the constructor.
    if (!m_searchedOnShow) {
        m_searchedOnShow = true;
        btn_SearchClick();
    }
}

void Tfrm_RePrintPopVoucher::btn_SearchClick()
{
    OpenGrid(dbg_PopVoucherList, rePrintEventsQuery(filter()), QStringLiteral("UFrm_RePrintPopVoucher"));
    // An empty result leaves no current row, and the goods grid below is then emptied.
    if (!dbg_PopVoucherList->isEmpty())
        dbg_PopVoucherList->setCurrentRow(0);
    showGoodsOfCurrentEvent();
}

void Tfrm_RePrintPopVoucher::showGoodsOfCurrentEvent()
{
    // With no event selected the goods grid is emptied instead of keeping the last event's goods.
    const int r = dbg_PopVoucherList->currentRow();
    if (r < 0) {
        dbg_PopDetailList->setRows({}, {});
        return;
    }
    // The goods are looked up by the event's deposit id and its take-out moment, so two take-outs
    // from one voucher show their own goods.
    OpenGrid(dbg_PopDetailList,
             rePrintGoodsQuery(dbg_PopVoucherList->fieldValue(r, QStringLiteral("ConsignationID")),
                               dbg_PopVoucherList->fieldValue(r, QStringLiteral("POPHappenDate"))),
             QStringLiteral("UFrm_RePrintPopVoucher"));
}

void Tfrm_RePrintPopVoucher::btn_ShowAllClick()
{
    edt_VoucherCode->clear();
    // Both the text and the selected id are cleared; clearing only the text would leave the old id
    // in the filter. The dates are kept.
    for (TDictionaryExEdit *staff : {gaedit_POPStaff, gaedit_POPServeMan}) {
        staff->clear();
        staff->SelectedValue.clear();
    }
    btn_SearchClick();
}

void Tfrm_RePrintPopVoucher::btn_RePrintClick()
{
    const int r = dbg_PopVoucherList->currentRow();
    if (r < 0)
        return;
    // Nothing happens without a current row; one event's voucher is re-printed, with 1 marking it
    // as a re-print.
    PrintPopVoucher(dbg_PopVoucherList->fieldValue(r, QStringLiteral("ConsignationVoucher")).toString(),
                    popMomentText(dbg_PopVoucherList->fieldValue(r, QStringLiteral("POPHappenDate"))), 1);
}

} // namespace dc::deposit
