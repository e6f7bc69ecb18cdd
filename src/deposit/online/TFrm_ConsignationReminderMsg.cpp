/*
 * Shows the online orders this workstation has reminders for in a frameless window and reloads
 * them every five seconds while the window is visible. Each load calls the reminder procedure in
 * mode 0 and copies the listed fields into the grid. An empty result closes the window: the
 * procedure is called in mode 1 with the ids shown, and the window hides. Activating a row opens
 * the confirmation of a pending deposit order, with the main refresh switched off, and then
 * reloads. The close label and close events both go through closeReminder, so the window is hidden
 * and never destroyed.
 */
#include "deposit/online/TFrm_ConsignationReminderMsg.h"

#include "core/failures/ErrorLog.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/GroupBoxOther.h"
#include "core/grid/DataGrid.h"
#include "core/grid/LongRead.h"
#include "core/grid/GridLayout.h"
#include "database/deposit/online/OnlineOrders.h"
#include "deposit/QueryWindowParts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

const QString kSection = QStringLiteral("TFrm_ConsignationReminderMsg");
// The fields copied from each result row, in this order. The grid's four columns show the first
// four; operatorType, nSTATUS and onlinebillid are kept for confirming and acknowledging.
const QStringList kFields = {QStringLiteral("showTypeName"), QStringLiteral("guesttel"),     QStringLiteral("OrderInfo"),
                             QStringLiteral("sourceName"),   QStringLiteral("operatorType"), QStringLiteral("nSTATUS"),
                             QStringLiteral("onlinebillid")};

} // namespace

TFrm_ConsignationReminderMsg::TFrm_ConsignationReminderMsg(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Frm_ConsignationReminderMsg"));
    setWindowTitle(QStringLiteral("订单提醒"));
    setFixedSize(822, 219);
    // The main window ends the program, whether or not a reminder is up.
    setAttribute(Qt::WA_QuitOnClose, false);

    GroupBoxOther = new TGroupBoxOther(this);
    GroupBoxOther->setLabelCaption(QStringLiteral("订单提醒"));
    GroupBoxOther->setObjectName(QStringLiteral("GroupBoxOther"));
    GroupBoxOther->setStyleSheet(QStringLiteral("#GroupBoxOther { background: #ECF5FF; }"));
    lbl_Close = NewRedLabel(QStringLiteral("关闭"));
    lbl_Close->setCursor(Qt::PointingHandCursor);
    lbl_Close->installEventFilter(this);
    lbl_Hint = NewRedLabel(QStringLiteral("双击选择未处理在线寄存单"));

    dbg_rememberMsg = new DataGrid;
    dbg_rememberMsg->setObjectName(QStringLiteral("dbg_rememberMsg"));
    dbg_rememberMsg->setColumns({GridColumn::make(QStringLiteral("showTypeName"), QStringLiteral("提醒类型"), 80),
                                 GridColumn::make(QStringLiteral("guesttel"), QStringLiteral("客人电话"), 110),
                                 GridColumn::make(QStringLiteral("OrderInfo"), QStringLiteral("订单信息"), 430),
                                 GridColumn::make(QStringLiteral("sourceName"), QStringLiteral("备注"), 120)});
    dbg_rememberMsg->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg_rememberMsg->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg_rememberMsg->view()->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *top = new QHBoxLayout;
    top->addWidget(lbl_Hint);
    top->addStretch();
    top->addWidget(lbl_Close);
    auto *inner = new QVBoxLayout(GroupBoxOther);
    inner->addLayout(top);
    inner->addWidget(dbg_rememberMsg, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(GroupBoxOther);

    tim_Refresh.setInterval(5000);
    connect(&tim_Refresh, &QTimer::timeout, this, [this] {
        // A failure's message would go over a read's progress window: a
        // later tick reads.
        if (LongReadWaiting())
            return;
        // The timer is stopped before loading, so ticks cannot pile up while the load, or a
        // message it shows, is running. It restarts only if the load left the window visible, so a
        // hidden reminder stops polling.
        tim_Refresh.stop();
        loadReminders();
        if (isVisible())
            tim_Refresh.start();
    });
    connect(dbg_rememberMsg, &DataGrid::rowActivated, this, &TFrm_ConsignationReminderMsg::confirmCurrentOrder);
}

void TFrm_ConsignationReminderMsg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the program's own show applies the layout and reloads; a show sent by the window
    // system, such as a restore, changes nothing.
    if (event->spontaneous())
        return;
    ApplyGridLayout(dbg_rememberMsg, kSection);
    // The double-click hint appears only when orders are not confirmed automatically.
    lbl_Hint->setVisible(OnlineBillAutoConfirm != 1);
    loadReminders();
    // loadReminders may already have hidden the window because nothing was pending; the timer then
    // stays off.
    if (isVisible())
        tim_Refresh.start();
}

void TFrm_ConsignationReminderMsg::loadReminders()
{
    // Mode 0 reads this workstation's reminders; closeReminder uses mode 1 with the ids shown.
    const db::ProcResult r = db::BL_HV_ConsignationReminderMsg(acnRAZCharge(), {0, MachineIP, {}});
    QVector<QVector<QVariant>> rows;
    if (r.ok()) {
        for (const QSqlRecord &rec : r.rows) {
            QVector<QVariant> row;
            for (const QString &f : kFields)
                row << rec.value(f);
            rows << row;
        }
    }
    // The current row is taken before the rows are replaced and restored clamped. Row 5 with three
    // new rows selects row 2, and no current row (-1) selects row 0.
    const int keep = dbg_rememberMsg->currentRow();
    // A failed call still sets empty rows, so the grid is cleared before the message appears, and
    // the window then closes as empty.
    dbg_rememberMsg->setRows(kFields, rows);
    if (!r.ok()) {
        WriteErrorLog(r.failedStatement, kSection, r.logText());
        ShowMsg(QStringLiteral("打开失败！"), 1);
    }
    if (rows.isEmpty()) {
        // No rows, whether nothing is pending or the read failed: the window acknowledges an empty
        // id list and hides.
        closeReminder();
        return;
    }
    dbg_rememberMsg->setCurrentRow(std::clamp(keep, 0, int(rows.size()) - 1));
}

QList<int> TFrm_ConsignationReminderMsg::shownOrders() const
{
    QList<int> ids;
    for (int r = 0; r < dbg_rememberMsg->rowCount(); ++r)
        ids << dbg_rememberMsg->fieldValue(r, QStringLiteral("onlinebillid")).toInt();
    return ids;
}

void TFrm_ConsignationReminderMsg::closeReminder()
{
    tim_Refresh.stop();
    // shownOrders reads the grid at this moment, so the ids acknowledged are those of the last
    // load.
    const db::ProcResult r = db::BL_HV_ConsignationReminderMsg(acnRAZCharge(), {1, MachineIP, shownOrders()});
    if (!r.ok()) {
        WriteErrorLog(r.failedStatement, kSection, r.logText());
        ShowMsg(QStringLiteral("更新失败！"), 1);
    }
    SaveGridLayout(dbg_rememberMsg, kSection);
    hide();
}

void TFrm_ConsignationReminderMsg::confirmCurrentOrder()
{
    const int r = dbg_rememberMsg->currentRow();
    // Reminders that are not deposit orders ignore the activation silently.
    if (r < 0 || dbg_rememberMsg->fieldValue(r, QStringLiteral("operatorType")).toInt() != db::kDepositOrder)
        return;
    if (dbg_rememberMsg->fieldValue(r, QStringLiteral("nSTATUS")).toInt() != db::OrderPending) {
        ShowMsg(db::kChooseAPendingOrder, 1);
        return;
    }
    const int order = dbg_rememberMsg->fieldValue(r, QStringLiteral("onlinebillid")).toInt();
    // The main window's refresh stays off while the modal confirmation runs and is switched back
    // on when it returns.
    MainRefreshEnabled = false;
    OpenOnlineConfirmation(order, DefaultCabinetName, DefaultCabinetID, refreshBoard, m_runConfirmation);
    MainRefreshEnabled = true;
    // A confirmed or failed order is no longer a reminder; a second click must not find it.
    loadReminders();
}

void TFrm_ConsignationReminderMsg::closeEvent(QCloseEvent *event)
{
    // Never freed: closing only acknowledges and hides.
    event->ignore();
    if (isVisible())
        closeReminder();
}

bool TFrm_ConsignationReminderMsg::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the close label closes the window, and that event is consumed;
    // every other event goes on to the base filter.
    if (watched == lbl_Close && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        closeReminder();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace dc::deposit
