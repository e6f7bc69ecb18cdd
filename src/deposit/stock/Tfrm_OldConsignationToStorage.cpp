/*
 * Builds a dialog that lists deposits from unbookedDepositsQuery in an upper grid and, for
 * whichever deposit is current, shows its lines in a lower grid. Moving the current row in the
 * master grid reloads the lower grid through showLinesOfCurrentDeposit. Saving sends only the
 * chosen storage unit code to a stored procedure, so the booking is not limited to the current
 * deposit. On success the dialog is accepted and closes.
 */
#include "deposit/stock/Tfrm_OldConsignationToStorage.h"

#include "core/failures/DatabaseFailure.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/controls/ChildForm.h"
#include "core/controls/ComboBoxCode.h"
#include "core/grid/DataGrid.h"
#include "database/deposit/stock/Stock.h"
#include "deposit/QueryWindowParts.h"
#include "deposit/stock/StockQueries.h"
#include "deposit/stock/StockWindowParts.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {
// Source name for the database guards, refusals and the right check.
const QString kSource = QStringLiteral("UFrm_OldConsignationToStorage");
// Right id handed to StillHoldsRight before booking.
constexpr int kOldBookingRight = 1211;
} // namespace

Tfrm_OldConsignationToStorage::Tfrm_OldConsignationToStorage(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("历史寄存数据补录库存"));
    setObjectName(QStringLiteral("frm_OldConsignationToStorage"));

    dbg_Master = NewReadOnlyGrid(QStringLiteral("dbg_Master"),
                                 {GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单编号"), 100),
                                  GridColumn::make(QStringLiteral("ClientName"), QStringLiteral("寄存人"), 80),
                                  GridColumn::make(QStringLiteral("ClientTelephone"), QStringLiteral("联系电话"), 100),
                                  GridColumn::make(QStringLiteral("HappenDate"), QStringLiteral("寄存时间"), 140),
                                  GridColumn::make(QStringLiteral("RoomName"), QStringLiteral("包厢名称"), 70),
                                  GridColumn::make(QStringLiteral("DealWithPersonName"), QStringLiteral("寄存经办人"), 80),
                                  GridColumn::make(QStringLiteral("ServeManName"), QStringLiteral("寄存服务员"), 80),
                                  GridColumn::make(QStringLiteral("CardNum"), QStringLiteral("关联会员卡"), 90),
                                  GridColumn::make(QStringLiteral("Detail"), QStringLiteral("寄存备注"), 120)});
    dbg_Master->setFieldKind(QStringLiteral("HappenDate"), FieldKind::DateTime);
    dbg_Master->view()->setAlternatingRowColors(true);
    dbg_Master->view()->setStyleSheet(QStringLiteral("alternate-background-color: #FFFAE7;"));
    dbg_Detail = NewReadOnlyGrid(QStringLiteral("dbg_Detail"),
                                 {GridColumn::make(QStringLiteral("WineMaterialName"), QStringLiteral("物品名称"), 140),
                                  GridColumn::make(QStringLiteral("BalanceNumber"), QStringLiteral("剩余数量"), 70),
                                  GridColumn::make(QStringLiteral("AreaName"), QStringLiteral("寄存柜|区域"), 80),
                                  GridColumn::make(QStringLiteral("CabinetName"), QStringLiteral("寄存柜|名称"), 80),
                                  GridColumn::make(QStringLiteral("GoodsSignName"), QStringLiteral("状态"), 60),
                                  GridColumn::make(QStringLiteral("EndDate"), QStringLiteral("过期时间"), 140),
                                  GridColumn::make(QStringLiteral("DetailType"), QStringLiteral("寄存类型"), 80),
                                  GridColumn::make(QStringLiteral("DetailRemark"), QStringLiteral("备注"), 120)});
    dbg_Detail->setFieldKind(QStringLiteral("EndDate"), FieldKind::DateTime);

    auto *deposits = new QGroupBox(QStringLiteral("寄存单列表"));
    (new QVBoxLayout(deposits))->addWidget(dbg_Master);
    auto *lines = new QGroupBox(QStringLiteral("寄存物品列表"));
    (new QVBoxLayout(lines))->addWidget(dbg_Detail);

    cb_StorageUnit = new TComboBoxCode;
    cb_StorageUnit->setMinimumWidth(160);
    btn_save = new QPushButton(QStringLiteral("补录库存"));
    btn_close = new QPushButton(QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("入库仓库:")));
    buttons->addWidget(cb_StorageUnit);
    buttons->addStretch();
    buttons->addWidget(btn_save);
    buttons->addWidget(btn_close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(deposits, 3);
    layout->addWidget(lines, 2);
    layout->addLayout(buttons);

    connect(btn_save, &QPushButton::clicked, this, &Tfrm_OldConsignationToStorage::btn_saveClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before the first load, so selecting row 0 below already goes through the same
    // handler.
    connect(dbg_Master, &DataGrid::currentRowChanged, this, [this] { showLinesOfCurrentDeposit(); });
    MaximizeForm(this);

    OpenGrid(dbg_Master, unbookedDepositsQuery(), kSource);
    // The first deposit is made current only when the list has rows.
    if (!dbg_Master->isEmpty())
        dbg_Master->setCurrentRow(0);
    // Called directly as well, so the detail grid is also set when the master grid is empty and no
    // row change fires.
    showLinesOfCurrentDeposit();
    // Storage units are filled after the grids; the save reads the selected code.
    FillStorageUnits(cb_StorageUnit, kSource);
}

void Tfrm_OldConsignationToStorage::showLinesOfCurrentDeposit()
{
    const int row = dbg_Master->currentRow();
    // With no current deposit the detail grid is emptied instead of queried.
    if (row < 0) {
        dbg_Detail->setRows({}, {});
        return;
    }
    // Lines are read by the ConsignationID field of the current row, which needs no visible
    // column.
    OpenGrid(dbg_Detail, depositLinesQuery(dbg_Master->fieldValue(row, QStringLiteral("ConsignationID"))), kSource);
}

void Tfrm_OldConsignationToStorage::btn_saveClick()
{
    // An empty master grid means nothing is left to book, so the procedure is not called.
    if (dbg_Master->isEmpty()) {
        ShowMsg(QStringLiteral("不存在未入库的寄存数据。"), 1);
        return;
    }
    if (cb_StorageUnit->currentIndex() < 0) {
        ShowMsg(QStringLiteral("请选择入库仓库！"), 1);
        cb_StorageUnit->setFocus();
        return;
    }
    if (ShowMsg(QStringLiteral("确定要补录库存吗？(Y/N)"), 2) != 6)
        return;
    // The right is checked at the moment of saving, after the confirmation.
    if (!StillHoldsRight(kOldBookingRight, QStringLiteral("历史寄存数据补录库存"), kSource))
        return;
    // The wait cursor covers only the procedure call and is restored before any message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const db::ProcResult r = db::BL_HV_OldConsignationToStorage(acnRAZCharge(), cb_StorageUnit->GetSelectedCode());
    QApplication::restoreOverrideCursor();
    if (!r.ok()) {
        showRefusal(r, kSource);
        return;
    }
    ShowMsg(QStringLiteral("操作成功！"), 1);
    // Success closes the dialog with accept rather than reloading the lists.
    accept();
}

} // namespace dc::deposit
