/*
 * Builds the batch transfer dialog. The user filters deposit vouchers by date, state and voucher
 * number, then ticks rows in the voucher grid. Each tick change is written through a stored
 * procedure into a pick list that the server keeps under this workstation's MachineIP. After every
 * successful write, the detail grid is reloaded from that pick list, so it shows what the server
 * holds rather than local state. m_filling mutes the tick handler while the code itself sets check
 * states, so bulk changes become one write. The transfer button validates the inputs, rechecks the
 * right and sends the workstation's picks to one storage unit in a single call.
 */
#include "deposit/stock/Tfrm_BatchToStock.h"

#include "core/settings/BusinessDay.h"
#include "core/failures/DatabaseFailure.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/ChildForm.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/ColumnFit.h"
#include "core/grid/FrozenColumn.h"
#include "core/grid/DataGrid.h"
#include "database/deposit/stock/BatchToStock.h"
#include "deposit/QueryWindowParts.h"
#include "deposit/stock/StockQueries.h"
#include "deposit/stock/StockWindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

// Passed as the source name to every database guard, refusal and right check in this file.
const QString kSource = QStringLiteral("UFrm_BatchToStock");
// Right id handed to StillHoldsRight just before the transfer runs.
constexpr int kBatchToStockRight = 1210;
// Column indexes of dbg_Master. ColSelect holds the tick and carries the ConsignationID in
// Qt::UserRole.
enum MasterColumn { ColSelect, ColVoucher, ColHappenDate, ColClient, ColDetail };

} // namespace

Tfrm_BatchToStock::Tfrm_BatchToStock(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量转入库"));
    setObjectName(QStringLiteral("frm_BatchToStock"));

    // Dates start from the business day, not the calendar day: the range opens one day before it
    // and ends on it.
    const QDate day = currentBusinessDay().BusinessDate;
    dtp_BeginDate = new QDateEdit(day.addDays(-1));
    dtp_EndDate = new QDateEdit(day);
    for (QDateEdit *d : {dtp_BeginDate, dtp_EndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
        d->setCalendarPopup(true);
        d->setMinimumWidth(140);
    }
    cbb_State = new TComboBoxCode;
    cbb_State->addItems({QStringLiteral("全部"), QStringLiteral("未支取"), QStringLiteral("已过期")});
    // CodeItems run parallel to the item texts, so the first entry maps to code -1, the second to
    // 0 and the third to 2.
    cbb_State->CodeItems = {QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("2")};
    // No state is chosen at first; openVoucherList then sends -1, the same code the first entry
    // carries.
    cbb_State->setCurrentIndex(-1);
    cbb_State->setMinimumWidth(90);
    edt_Voucher = new QLineEdit;
    edt_Voucher->setMaxLength(10);
    btn_Qry = new QPushButton(QStringLiteral("查询"));

    auto *conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("寄存时间：")));
    conditions->addWidget(dtp_BeginDate);
    conditions->addWidget(new QLabel(QStringLiteral("至")));
    conditions->addWidget(dtp_EndDate);
    conditions->addWidget(new QLabel(QStringLiteral("状态： ")));
    conditions->addWidget(cbb_State);
    conditions->addWidget(new QLabel(QStringLiteral("寄存单号：")));
    conditions->addWidget(edt_Voucher);
    conditions->addWidget(btn_Qry);
    conditions->addStretch();

    dbg_Master = new QTableWidget(0, 5);
    dbg_Master->setObjectName(QStringLiteral("dbg_Master"));
    dbg_Master->setHorizontalHeaderLabels({QStringLiteral("选择"), QStringLiteral("寄存单号"), QStringLiteral("寄存时间"),
                                           QStringLiteral("寄存人"), QStringLiteral("备注")});
    dbg_Master->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg_Master->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg_Master->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg_Master->setAlternatingRowColors(true);
    dbg_Master->setStyleSheet(QStringLiteral("alternate-background-color: #FFFAE7;"));
    dbg_Master->verticalHeader()->hide();
    SetDesignedColumnWidths(dbg_Master, {44, 100, 140, 70});
    // Listed in the query's order until a title is clicked.
    dbg_Master->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    dbg_Master->setSortingEnabled(true);
    FreezeFirstColumn(dbg_Master);
    cb_AllSelect = new QCheckBox(QStringLiteral("全选"));
    auto *vouchers = new QGroupBox(QStringLiteral("寄存单列表"));
    auto *voucherBox = new QVBoxLayout(vouchers);
    voucherBox->addWidget(cb_AllSelect);
    voucherBox->addWidget(dbg_Master);

    dbg_Detail = NewReadOnlyGrid(QStringLiteral("dbg_Detail"),
                                 {GridColumn::make(QStringLiteral("MaterName"), QStringLiteral("物品名称"), 110),
                                  GridColumn::make(QStringLiteral("OperationNumber"), QStringLiteral("数量"), 50),
                                  GridColumn::make(QStringLiteral("MaterialUnit"), QStringLiteral("单位"), 40),
                                  GridColumn::make(QStringLiteral("EndDate"), QStringLiteral("过期时间"), 140),
                                  GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单号"), 95)});
    dbg_Detail->setFieldKind(QStringLiteral("EndDate"), FieldKind::DateTime);
    auto *picked = new QGroupBox(QStringLiteral("转入库物品列表"));
    (new QVBoxLayout(picked))->addWidget(dbg_Detail);

    auto *lists = new QHBoxLayout;
    lists->addWidget(vouchers, 1);
    lists->addWidget(picked, 1);

    cb_StorageUnit = new TComboBoxCode;
    cb_StorageUnit->setMinimumWidth(140);
    // Storage units are filled once here; the transfer reads the chosen unit's code, not its text.
    FillStorageUnits(cb_StorageUnit, kSource);
    edt_Operator = NewStaffLookup();
    edt_ServerMan = NewStaffLookup();
    edt_Operator->NextControl = edt_ServerMan;
    // The operator defaults to the logged-in staff member, both name and id, so the operator check
    // in btn_ToStockClick passes without a lookup.
    edt_Operator->setText(CurrentStaffName);
    edt_Operator->SelectedValue = CurrentStaffID;
    edt_remark = new QLineEdit;
    edt_remark->setMaxLength(500);
    btn_ToStock = new QPushButton(QStringLiteral("转入库"));
    btn_Exit = new QPushButton(QStringLiteral("退出"));

    auto *transfer = new QGridLayout;
    transfer->addWidget(new QLabel(QStringLiteral("入库仓库：")), 0, 0);
    transfer->addWidget(cb_StorageUnit, 0, 1);
    transfer->addWidget(new QLabel(QStringLiteral("经 办 人：")), 0, 2);
    transfer->addWidget(edt_Operator, 0, 3);
    transfer->addWidget(new QLabel(QStringLiteral("服 务 员：")), 0, 4);
    transfer->addWidget(edt_ServerMan, 0, 5);
    transfer->addWidget(new QLabel(QStringLiteral("备注：")), 1, 0);
    transfer->addWidget(edt_remark, 1, 1, 1, 5);
    transfer->addWidget(btn_ToStock, 0, 6);
    transfer->addWidget(btn_Exit, 1, 6);
    transfer->setColumnStretch(5, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addLayout(lists, 1);
    layout->addLayout(transfer);

    connect(btn_Qry, &QPushButton::clicked, this, &Tfrm_BatchToStock::btn_QryClick);
    connect(cb_AllSelect, &QCheckBox::clicked, this, &Tfrm_BatchToStock::cb_AllSelectClick);
    connect(btn_ToStock, &QPushButton::clicked, this, &Tfrm_BatchToStock::btn_ToStockClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Every tick change goes through onTickChanged, which is what writes picks; m_filling decides
    // when it listens.
    connect(dbg_Master, &QTableWidget::cellChanged, this, &Tfrm_BatchToStock::onTickChanged);
    MaximizeForm(this);

    // Picks left by an earlier window of this workstation are dropped.
    savePick(db::PickClear, 0, {});
}

void Tfrm_BatchToStock::openVoucherList()
{
    // Voucher text that searchable rejects stops the query before any SQL is built.
    if (!searchable(batchVoucherSearchTexts(edt_Voucher->text())))
        return;
    // An unset state (index -1) sends -1; choosing the third entry sends its code "2", read as 2.
    const BoundSql sql = batchVoucherQuery(dtp_BeginDate->date(), dtp_EndDate->date(),
                                           cbb_State->currentIndex() < 0 ? -1 : cbb_State->GetSelectedCode().toInt(),
                                           edt_Voucher->text());
    // m_filling is set and sorting is turned off before the rows are cleared. With sorting on,
    // each setItem could re-sort the table and move the row being filled, and any cellChanged
    // raised while filling must not write picks.
    m_filling = true;
    dbg_Master->setSortingEnabled(false);
    dbg_Master->setRowCount(0);
    // GuardDatabase returns false when the body fails; the lambda adds rows as the query yields
    // them.
    const bool listed = GuardDatabase(kSource, [&] {
        QSqlQuery q = db::exec(acnRAZCharge(), sql.sql, sql.args);
        while (q.next()) {
            const int row = dbg_Master->rowCount();
            dbg_Master->insertRow(row);
            auto *tick = new QTableWidgetItem;
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // The tick mirrors the IsSelect column of the query, where 1 means ticked.
            tick->setCheckState(q.value(QStringLiteral("IsSelect")).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
            // The ConsignationID kept with the tick is what onTickChanged and cb_AllSelectClick
            // send to the pick procedure.
            tick->setData(Qt::UserRole, q.value(QStringLiteral("ConsignationID")).toInt());
            dbg_Master->setItem(row, ColSelect, tick);
            const auto cell = [&](int column, const QString &text) {
                auto *item = new QTableWidgetItem(text);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                dbg_Master->setItem(row, column, item);
            };
            cell(ColVoucher, q.value(QStringLiteral("ConsignationVoucher")).toString());
            cell(ColHappenDate, db::toDateTime(q.value(QStringLiteral("HappenDate"))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            cell(ColClient, q.value(QStringLiteral("ClientName")).toString());
            cell(ColDetail, q.value(QStringLiteral("Detail")).toString());
        }
    });
    // A failed read may leave a partial list, so the list is emptied.
    if (!listed)
        dbg_Master->setRowCount(0);
    FitGridColumns(dbg_Master);
    // Sorting returns only after all rows are in, which re-applies whatever column the user last
    // sorted by.
    dbg_Master->setSortingEnabled(true);
    m_filling = false;
    // setChecked does not emit clicked, so resetting the select-all box writes no picks.
    cb_AllSelect->setChecked(false);
}

void Tfrm_BatchToStock::btn_QryClick()
{
    // The list is reloaded first, then the workstation's picks are cleared; clearing also reloads
    // the detail grid through savePick.
    openVoucherList();
    savePick(db::PickClear, 0, {});
}

void Tfrm_BatchToStock::setTicked(int row, bool ticked)
{
    // A row without a tick item is skipped. Changing the check state raises cellChanged, so unless
    // m_filling is set the pick is written just as a user click would write it.
    if (QTableWidgetItem *tick = dbg_Master->item(row, ColSelect))
        tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void Tfrm_BatchToStock::onTickChanged(int row, int column)
{
    // Ignores changes raised while the code itself fills or bulk-ticks rows, and changes to any
    // cell other than the tick.
    if (m_filling || column != ColSelect)
        return;
    const QTableWidgetItem *tick = dbg_Master->item(row, ColSelect);
    const bool ticked = tick->checkState() == Qt::Checked;
    // One voucher is added to or removed from the picks; the list argument stays empty for single
    // changes.
    savePick(ticked ? db::PickAddVoucher : db::PickRemoveVoucher, tick->data(Qt::UserRole).toInt(), {});
}

void Tfrm_BatchToStock::cb_AllSelectClick()
{
    // With no rows there is nothing to tick, and no pick write is made.
    if (dbg_Master->rowCount() == 0)
        return;
    const bool ticked = cb_AllSelect->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dbg_Master->setUpdatesEnabled(false);
    // Rows sorted by their tick would move while being ticked.
    dbg_Master->setSortingEnabled(false);
    // m_filling stops onTickChanged from writing one pick per row; a single write follows the
    // loop.
    m_filling = true;
    QString list;
    for (int row = 0; row < dbg_Master->rowCount(); ++row) {
        QTableWidgetItem *tick = dbg_Master->item(row, ColSelect);
        tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        // Ticking builds a comma-separated id list with a trailing comma, e.g. ids 12 and 15 give
        // "12,15,".
        if (ticked)
            list += QString::number(tick->data(Qt::UserRole).toInt()) + QLatin1Char(',');
    }
    m_filling = false;
    dbg_Master->setSortingEnabled(true);
    dbg_Master->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    // Ticking all sends the whole list as one add, while unticking all sends a single clear.
    savePick(ticked ? db::PickAddVouchers : db::PickClear, 0, list);
}

bool Tfrm_BatchToStock::savePick(int dealSign, int consignationId, const QString &list)
{
    // Picks are kept per workstation, keyed by MachineIP.
    const db::ProcResult r = db::BL_HV_BatchToStock_SaveToTemp(acnRAZCharge(), MachineIP, dealSign, consignationId, list);
    // On refusal the message is shown, false is returned and the detail grid is left as it was.
    if (!r.ok()) {
        showRefusal(r, kSource);
        return false;
    }
    reloadPicks();
    return true;
}

void Tfrm_BatchToStock::reloadPicks()
{
    // The detail grid shows the server's picks for this workstation, not local state.
    OpenGrid(dbg_Detail, batchPickQuery(MachineIP), kSource);
}

void Tfrm_BatchToStock::btn_ToStockClick()
{
    // Checks run in order and stop at the first failure, putting focus on the control to fix.
    if (dbg_Detail->isEmpty()) {
        ShowMsg(QStringLiteral("请选择要转入库的物品！"), 1);
        dbg_Master->setFocus();
        return;
    }
    // Both the shown name and the looked-up id must be present.
    if (edt_Operator->text().trimmed().isEmpty() || edt_Operator->SelectedValue.isEmpty()) {
        ShowMsg(QStringLiteral("经办人不能为空，请选择！"), 1);
        edt_Operator->setFocus();
        return;
    }
    if (edt_ServerMan->text().trimmed().isEmpty() || edt_ServerMan->SelectedValue.isEmpty()) {
        ShowMsg(QStringLiteral("服务员不能为空，请选择！"), 1);
        edt_ServerMan->setFocus();
        return;
    }
    if (cb_StorageUnit->currentIndex() < 0) {
        ShowMsg(QStringLiteral("入库仓库不能为空，请选择！"), 1);
        cb_StorageUnit->setFocus();
        return;
    }
    if (ShowMsg(QStringLiteral("确定要批量转入库吗？(Y/N)"), 2) != 6)
        return;
    // The right is checked again after confirmation, at the moment of transfer.
    if (!StillHoldsRight(kBatchToStockRight, QStringLiteral("批量转入库"), kSource))
        return;
    // Only the workstation id, the two staff ids, the unit code and the remark are sent; the lines
    // to transfer are the picks held on the server.
    const db::ProcResult r = db::BL_HV_BatchToStock(
        acnRAZCharge(), {MachineIP, edt_Operator->SelectedValue, edt_ServerMan->SelectedValue,
                         cb_StorageUnit->GetSelectedCode(), edt_remark->text()});
    if (!r.ok()) {
        showRefusal(r, kSource);
        return;
    }
    // refreshBoard may be unset and is called only after a successful transfer.
    if (refreshBoard)
        refreshBoard();
    ShowMsg(QStringLiteral("批量转入库成功！"), 1);
    // Re-querying also clears the picks, so the detail grid empties.
    btn_QryClick();
}

} // namespace dc::deposit
