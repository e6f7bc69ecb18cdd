/*
 * Shows the deposit balance report for a period as a read-only grid with grouped column titles.
 * Rows are coloured by expiry through a delegate that reads each row's IfTimeOut and Flag fields.
 * The constructor sets the period, builds the grid and wires the refresh button and the context
 * menu to btn_RefreshClick. btn_RefreshClick calls query(), which loads the period's rows in
 * batches through residualBatches and rewrites the caption only after a completed load.
 * PeriodBegin and PeriodEnd are kept as strings in kFormat and parsed back for each query.
 */
#include "deposit/reports/TForm_ResidualConsignation.h"

#include "core/settings/BusinessDay.h"
#include "core/failures/DatabaseGuard.h"
#include "core/settings/PublicData.h"
#include "core/grid/ColumnChooser.h"
#include "core/grid/DataGrid.h"
#include "core/login/Rights.h"
#include "deposit/QueryWindowParts.h"
#include "deposit/reports/ReportQueries.h"
#include "deposit/reports/ReportWindowParts.h"

#include <QApplication>
#include <QScopeGuard>
#include <QDateTime>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace dc::deposit {

namespace {

const QString kSource = QStringLiteral("UForm_ResidualConsignation");
// The one format PeriodBegin and PeriodEnd are written and parsed in. A string in another format
// parses to an invalid QDateTime.
const QString kFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Repaints each row's background from that row's own fields, so sorting or filtering the grid
// never separates a colour from its row.
class BalanceRowDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid, so it is deleted along with it.
    BalanceRowDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor background = BalanceRowBackground(m_grid->fieldValue(index.row(), QStringLiteral("IfTimeOut")).toString(),
                                                       m_grid->fieldValue(index.row(), QStringLiteral("Flag")).toInt());
        // Selected rows keep the normal selection highlight, and rows with no colour keep the
        // default look.
        if (!background.isValid() || (option->state & QStyle::State_Selected))
            return;
        option->backgroundBrush = background;
        option->palette.setColor(QPalette::Text, Qt::black);
    }

private:
    DataGrid *m_grid;
};

} // namespace

QColor BalanceRowBackground(const QString &ifTimeOut, int flag)
{
    // Expiry is tested first: a row that is expired and also has Flag 1 is drawn red, not light
    // blue.
    if (ifTimeOut == QStringLiteral("是"))
        return QColor(0xFF, 0x00, 0x00);
    if (flag == 1)
        return QColor(0xA6, 0xCA, 0xF0);
    return {};
}

TForm_ResidualConsignation::TForm_ResidualConsignation(QWidget *parent)
    : PeriodReportWindow(QStringLiteral("Form_ResidualConsignation"), QStringLiteral("存酒结存报表"), 1204, parent)
{
    // The business month, up to the first moment of the next one: the
    // month's last business day belongs to it.
    GetStatPeriod(1, &PeriodBegin, &PeriodEnd);
    // GetStatPeriod's end is replaced by the begin plus one calendar month. For example, a begin
    // on the 1st at 08:00:00 gives an end on the next month's 1st at 08:00:00.
    PeriodEnd = QDateTime::fromString(PeriodBegin, kFormat).addMonths(1).toString(kFormat);

    // Titles are decoded as UTF-8 because they hold Chinese text; the part before "|" names the
    // column group.
    const auto col = [](const char *field, const char *title, int width) {
        return GridColumn::make(QString::fromLatin1(field), QString::fromUtf8(title), width);
    };
    // Each title group stands once, its columns side by side: the
    // warehouse and waiter columns join their groups instead of repeating
    // a group further right.
    DBGridEh1 = NewReadOnlyGrid(
        QStringLiteral("DBGridEh1"),
        {col("ConsignationVoucher", "寄存卡信息|寄存卡号", 90), col("ClientName", "寄存卡信息|客人姓名", 70),
         col("RoomName", "寄存卡信息|包厢名称", 70), col("DealWithPerson", "寄存卡信息|经办人", 60),
         col("ServeManName", "寄存卡信息|服务员", 60), col("HappenDate", "寄存卡信息|存酒时间", 140),
         col("MaterName", "物品信息|物品名称", 100), col("MaterialUnit", "物品信息|单位", 40),
         col("CJOperationNumber", "物品信息|数量", 50), col("EndDate", "物品信息|有效期", 140),
         col("IfTimeOut", "物品信息|是否过期", 60), col("StorageName", "物品信息|寄存仓库", 70),
         col("ResidualNum", "结存|结存数量", 60), col("ResidualTime", "结存|剩余天数", 60),
         col("POPHappenDate", "支取|支取时间", 140), col("QJOperationNumber", "支取|支取数量", 60),
         col("GoodsSignName", "支取|支取类型", 60), col("POPDealWithPerson", "支取|经办人", 60),
         col("POPServeManName", "支取|服务员", 60), col("ToStorageName", "支取|转入仓库", 70)});
    // Marks these three fields as date-times so they show and sort as date-times rather than text.
    for (const char *f : {"HappenDate", "EndDate", "POPHappenDate"})
        DBGridEh1->setFieldKind(QString::fromLatin1(f), FieldKind::DateTime);
    DBGridEh1->view()->setItemDelegate(new BalanceRowDelegate(DBGridEh1));
    DBGridEh1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu's refresh entry goes through the same GuardedSlot as the button, so database
    // failures from either are handled under kSource.
    popupMenu = new QMenu(this);
    popupMenu->addAction(QStringLiteral("标题选择"), this,
                         [this] { ShowGridTitleSelect(DBGridEh1, HoldsColumnChooserRight()); });
    popupMenu->addAction(QStringLiteral("刷新数据"), this, GuardedSlot(this, &TForm_ResidualConsignation::btn_RefreshClick, kSource));
    connect(DBGridEh1->view(), &QWidget::customContextMenuRequested, popupMenu,
            [this](const QPoint &at) { popupMenu->popup(DBGridEh1->view()->viewport()->mapToGlobal(at)); });
    connect(btn_Refresh, &QPushButton::clicked, this, GuardedSlot(this, &TForm_ResidualConsignation::btn_RefreshClick, kSource));
    layOut(DBGridEh1);
}

void TForm_ResidualConsignation::btn_RefreshClick()
{
    query();
}

bool TForm_ResidualConsignation::query()
{
    // The scope guard restores the cursor on every exit, including a cancelled load and a thrown
    // SqlFailure.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The grid reads its new rows sorted by the column last clicked, in the
    // same order; a cancelled query keeps the rows and the caption they had.
    if (!DBGridEh1->loadInBatches(
            residualBatches(QDateTime::fromString(PeriodBegin, kFormat), QDateTime::fromString(PeriodEnd, kFormat))))
        return false;
    writeCaption();
    return true;
}

void ShowResidualConsignation(QWidget *parent)
{
    // Stack object: exec blocks modally, and the window is destroyed when this returns.
    TForm_ResidualConsignation window(parent);
    window.exec();
}

} // namespace dc::deposit
