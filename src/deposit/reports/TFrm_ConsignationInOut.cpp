/*
 * Shows a period report of deposited goods: per goods item, and per storage unit, the opening,
 * in-period and closing quantities, each split into whole and fractional counts. query() gathers
 * the editors into a ConsignationInOutQuery that both Btn_FoundClick and the list printout use, so
 * both rest on the same conditions. The category look-up rebinds the goods look-up whenever a
 * category is chosen or its text is emptied. Btn_DetailClick opens the movement statement for the
 * current row's item over the same period. A grid filter set through the filter dialog narrows
 * both the rows shown and the list printout, and each completed query clears it.
 */
#include "deposit/reports/TFrm_ConsignationInOut.h"

#include "core/settings/BusinessDay.h"
#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/printing/PrintRoutines.h"
#include "core/settings/PublicData.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/FilterBuilder.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/ColumnChooser.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/login/Rights.h"
#include "core/grid/GridPrinting.h"
#include "deposit/QueryWindowParts.h"
#include "deposit/reports/MovementReportRules.h"
#include "deposit/reports/ReportQueries.h"
#include "deposit/reports/ReportWindowParts.h"
#include "deposit/reports/TFrm_AveConsignInOutDetail.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

const QString kSource = QStringLiteral("UFrm_ConsignationInOut");
const QString kTitle = QStringLiteral("寄存进出报表");
constexpr int kRight = 1213;


} // namespace

TFrm_ConsignationInOut::TFrm_ConsignationInOut(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ConsignationInOut"));
    setWindowTitle(QStringLiteral("寄存进出查询"));
    // Both ends default to the current business date, so the first query covers one business day.
    const QDate day = currentBusinessDay().BusinessDate;
    DTP_Begin = new QDateEdit(day);
    DTP_End = new QDateEdit(day);
    for (QDateEdit *d : {DTP_Begin, DTP_End}) {
        d->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
        d->setCalendarPopup(true);
    }
    ComboBoxCode1 = new TComboBoxCode;
    FillStorageChoice(ComboBoxCode1, kSource);
    Dee_Sort = NewSortLookup();
    dedtMaterName = NewGoodsLookup(stockGoodsLookupSql());
    Dee_Sort->NextControl = dedtMaterName;
    schckbx_Collect = new QCheckBox(QStringLiteral("按物品汇总"));
    schckbx_ShowAllMaterial = new QCheckBox(QStringLiteral("显示有异动物品"));
    // Starts checked; ticking either checkbox reruns the query at once with the new setting.
    schckbx_ShowAllMaterial->setChecked(true);
    Btn_Found = new QPushButton(QStringLiteral("查询[F8]"));
    Btn_FoundAll = new QPushButton(QStringLiteral("重置[F9]"));

    auto *conditions = new QGroupBox(QStringLiteral("查询条件"));
    auto *c = new QGridLayout(conditions);
    c->addWidget(new QLabel(QStringLiteral("查询范围")), 0, 0);
    auto *period = new QHBoxLayout;
    period->addWidget(DTP_Begin);
    period->addWidget(new QLabel(QStringLiteral("到")));
    period->addWidget(DTP_End);
    c->addLayout(period, 0, 1, 1, 3);
    c->addWidget(new QLabel(QStringLiteral("寄存仓库")), 0, 4);
    c->addWidget(ComboBoxCode1, 0, 5);
    c->addWidget(new QLabel(QStringLiteral("物品类别")), 1, 0);
    c->addWidget(Dee_Sort, 1, 1);
    c->addWidget(new QLabel(QStringLiteral("物品名称")), 1, 2);
    c->addWidget(dedtMaterName, 1, 3);
    c->addWidget(schckbx_Collect, 1, 4);
    c->addWidget(schckbx_ShowAllMaterial, 1, 5);
    c->addWidget(Btn_Found, 0, 6);
    c->addWidget(Btn_FoundAll, 1, 6);
    c->setColumnStretch(7, 1);

    DBGE_ConsignationInOut = NewReadOnlyGrid(
        QStringLiteral("DBGE_ConsignationInOut"),
        {TotalColumn(QStringLiteral("MaterName"), QStringLiteral("物品名称"), 110), GridColumn::make(QStringLiteral("MaterialUnit"), QStringLiteral("单位"), 40),
         GridColumn::make(QStringLiteral("MaterialSortName"), QStringLiteral("物品类别"), 80),
         GridColumn::make(QStringLiteral("StorageName"), QStringLiteral("寄存仓库"), 80),
         SumColumn(QStringLiteral("StarConsignNumber"), QStringLiteral("期初|寄存数(整)"), 78),
         SumColumn(QStringLiteral("StarConsignNumberDec"), QStringLiteral("期初|寄存数(非整)"), 78),
         SumColumn(QStringLiteral("MiddleConsignNumber"), QStringLiteral("期中|寄存数(整)"), 78),
         SumColumn(QStringLiteral("MiddleConsignNumberDec"), QStringLiteral("期中|寄存数(非整)"), 78),
         SumColumn(QStringLiteral("MiddlePopNumber"), QStringLiteral("期中|支取数(整)"), 78),
         SumColumn(QStringLiteral("MiddlePopNumberDec"), QStringLiteral("期中|支取数(非整)"), 78),
         SumColumn(QStringLiteral("MiddleOutStorageNumber"), QStringLiteral("期中|寄存转入库数(整)"), 78),
         SumColumn(QStringLiteral("MiddleOutStorageNumberDec"), QStringLiteral("期中|寄存转入库数(非整)"), 78),
         SumColumn(QStringLiteral("MiddleBookInNumber"), QStringLiteral("期中|补录转入数(整)"), 78),
         SumColumn(QStringLiteral("MiddleBookInNumberDec"), QStringLiteral("期中|补录转入数(非整)"), 78),
         SumColumn(QStringLiteral("MiddleBookOutNumber"), QStringLiteral("期中|补录转出数(整)"), 78),
         SumColumn(QStringLiteral("MiddleBookOutNumberDec"), QStringLiteral("期中|补录转出数(非整)"), 78),
         SumColumn(QStringLiteral("NowConsignNumberDec"), QStringLiteral("期末|寄存数(非整)"), 78),
         SumColumn(QStringLiteral("NowConsignNumber"), QStringLiteral("期末|寄存数(整)"), 78)});
    DBGE_ConsignationInOut->setFooterRowCount(1);
    // The grid's own context menu is replaced by a single action that opens the column chooser,
    // passing the result of HoldsColumnChooserRight.
    DBGE_ConsignationInOut->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("设置标题栏"), this,
                    [this] { ShowGridTitleSelect(DBGE_ConsignationInOut, HoldsColumnChooserRight()); });
    connect(DBGE_ConsignationInOut->view(), &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(DBGE_ConsignationInOut->view()->viewport()->mapToGlobal(at)); });
    auto *result = new QGroupBox(QStringLiteral("库存信息"));
    (new QVBoxLayout(result))->addWidget(DBGE_ConsignationInOut);

    Btn_Detail = new QPushButton(QStringLiteral("流通明细[F4]"));
    Btn_Excel = new QPushButton(QStringLiteral("ToExcel[F7]"));
    btnMonthFilter = new QPushButton(QStringLiteral("过滤查询"));
    Btn_CheckOutDetail = new QPushButton(QStringLiteral("刷新"));
    btn_Print_Normal = new QPushButton(QStringLiteral("打印-普通"));
    btn_Print_List = new QPushButton(QStringLiteral("打印-列表"));
    Btn_Exit = new QPushButton(QStringLiteral("退出[Esc]"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Btn_Detail, Btn_Excel, btnMonthFilter, Btn_CheckOutDetail, btn_Print_Normal, btn_Print_List, Btn_Exit})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(result, 1);
    layout->addLayout(buttons);

    // Wraps a member so that it runs through GuardedSlot under this window's source name.
    // Print-normal, the filter dialog and Excel export are connected without it.
    const auto guarded = [this](void (TFrm_ConsignationInOut::*method)()) { return GuardedSlot(this, method, kSource); };
    connect(Btn_Found, &QPushButton::clicked, this, guarded(&TFrm_ConsignationInOut::Btn_FoundClick));
    connect(schckbx_Collect, &QCheckBox::clicked, this, guarded(&TFrm_ConsignationInOut::Btn_FoundClick));
    connect(schckbx_ShowAllMaterial, &QCheckBox::clicked, this, guarded(&TFrm_ConsignationInOut::Btn_FoundClick));
    connect(Btn_FoundAll, &QPushButton::clicked, this, guarded(&TFrm_ConsignationInOut::Btn_FoundAllClick));
    connect(Btn_CheckOutDetail, &QPushButton::clicked, this, guarded(&TFrm_ConsignationInOut::Btn_CheckOutDetailClick));
    connect(btnMonthFilter, &QPushButton::clicked, this, &TFrm_ConsignationInOut::btnMonthFilterClick);
    connect(Btn_Detail, &QPushButton::clicked, this, guarded(&TFrm_ConsignationInOut::Btn_DetailClick));
    // Activating a row opens its statement, just as the detail button does.
    connect(DBGE_ConsignationInOut, &DataGrid::rowActivated, this, guarded(&TFrm_ConsignationInOut::Btn_DetailClick));
    connect(btn_Print_Normal, &QPushButton::clicked, this, &TFrm_ConsignationInOut::btn_Print_NormalClick);
    connect(btn_Print_List, &QPushButton::clicked, this, guarded(&TFrm_ConsignationInOut::btn_Print_ListClick));
    connect(Btn_Excel, &QPushButton::clicked, this, &TFrm_ConsignationInOut::Btn_ExcelClick);
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing a category rebinds the goods look-up to it. Emptying the text rebinds it to all
    // goods, while typed text without a choice changes nothing until a row is picked.
    connect(Dee_Sort, &TDictionaryExEdit::OnSelected, this, [this] { sortChosen(); });
    connect(Dee_Sort, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.trimmed().isEmpty())
            sortChosen();
    });
    for (const auto &[key, button] : {std::pair{Qt::Key_F4, Btn_Detail}, std::pair{Qt::Key_F7, Btn_Excel},
                                      std::pair{Qt::Key_F8, Btn_Found}, std::pair{Qt::Key_F9, Btn_FoundAll}})
        new QShortcut(QKeySequence(key), this, [button] {
            // A shortcut does nothing while its button is disabled or hidden, so keys cannot reach
            // actions the window has turned off.
            if (button->isEnabled() && button->isVisible())
                button->click();
        });
    RestoreGridLayout(this, DBGE_ConsignationInOut);
}

TFrm_ConsignationInOut::~TFrm_ConsignationInOut()
{
    SaveGridLayout(DBGE_ConsignationInOut, objectName());
}

void TFrm_ConsignationInOut::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    // Enter in any widget other than the two look-ups and the buttons moves focus to the next
    // field and is consumed; in those it gets the dialog's normal handling.
    if (enter && focus != Dee_Sort && focus != dedtMaterName && !qobject_cast<QPushButton *>(focus)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrm_ConsignationInOut::sortChosen()
{
    const QString text = Dee_Sort->text().trimmed();
    dedtMaterName->ResetLookup();
    dedtMaterName->SelectedValue.clear();
    std::optional<int> sort;
    // Empty text gives no category, so all goods are offered. Text with a numeric chosen value
    // gives that category. Text whose value is empty or not a number, such as a typed name without
    // a picked row, gives -1.
    if (!text.isEmpty()) {
        // A category text without a chosen row offers no goods.
        bool ok = false;
        const int sortId = Dee_Sort->SelectedValue.trimmed().toInt(&ok);
        sort = ok ? sortId : -1;
    }
    const db::BoundSql goods = movementGoodsLookup(sort);
    dedtMaterName->SQL = goods.sql;
    dedtMaterName->SQLArgs = goods.args;
}

db::ConsignationInOutQuery TFrm_ConsignationInOut::query() const
{
    db::ConsignationInOutQuery q;
    q.BeginTime = DTP_Begin->date();
    q.EndTime = DTP_End->date();
    // DayStart tells the query at what time each business date begins.
    q.DayStart = currentBusinessDay().GetBeginDateTime().time();
    q.StorageUnitID = ChosenStorage(ComboBoxCode1);
    q.MaterialSortID = db::KeyFilter::fromChoice(Dee_Sort->text(), Dee_Sort->SelectedValue);
    q.WineMaterialID = db::KeyFilter::fromChoice(dedtMaterName->text(), dedtMaterName->SelectedValue);
    q.ShowAllMaterial = schckbx_ShowAllMaterial->isChecked();
    q.ShowMaterialCollect = schckbx_Collect->isChecked();
    return q;
}

void TFrm_ConsignationInOut::Btn_FoundClick()
{
    if (isVisible())
        DBGE_ConsignationInOut->setFocus();
    const db::ConsignationInOutQuery conditions = query();
    ReportRows shown = ReportRows::Cancelled;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // Besides Cancelled and Shown, LoadReportRows can report another outcome; that outcome
        // still clears the filter below but shows no message.
        shown = LoadReportRows(DBGE_ConsignationInOut, [&](const QSqlDatabase &db) {
            return db::BL_HV_GetConsignationInOut(db, conditions);
        }, kSource);
    }
    // A cancelled report keeps the rows and the filter it had.
    if (shown == ReportRows::Cancelled)
        return;
    // A completed load drops the previous filter, so no condition chosen for the old rows hides
    // rows of the new result.
    DBGE_ConsignationInOut->setFilter({});
    if (shown == ReportRows::Shown && DBGE_ConsignationInOut->isEmpty() && isVisible())
        ShowMsg(QStringLiteral("没有找到满足条件的寄存信息!"), 1);
}

void TFrm_ConsignationInOut::Btn_FoundAllClick()
{
    // The dates, the category, the goods text and value, and the unit list are reset, but both
    // checkboxes keep their state. Emptying Dee_Sort fires textChanged, which resets the goods
    // look-up before the query runs.
    const QDate day = currentBusinessDay().BusinessDate;
    DTP_Begin->setDate(day);
    DTP_End->setDate(day);
    Dee_Sort->setText({});
    dedtMaterName->setText({});
    dedtMaterName->SelectedValue.clear();
    ComboBoxCode1->setCurrentIndex(0);
    Btn_FoundClick();
}

void TFrm_ConsignationInOut::Btn_CheckOutDetailClick()
{
    // The filter is cleared here first because Btn_FoundClick keeps it when the query is
    // cancelled; this way a refresh always drops it.
    DBGE_ConsignationInOut->setFilter({});
    Btn_FoundAllClick();
}

void TFrm_ConsignationInOut::btnMonthFilterClick()
{
    // The filter dialog edits a copy, and the grid's filter changes only when the dialog returns
    // true.
    GridFilter filter = DBGE_ConsignationInOut->filter();
    if (SelectFilterCombination(*DBGE_ConsignationInOut, filter))
        DBGE_ConsignationInOut->setFilter(filter);
}

void TFrm_ConsignationInOut::Btn_DetailClick()
{
    DataGrid *grid = DBGE_ConsignationInOut;
    // An empty grid means no query has run or the last one found nothing, so the user is sent back
    // to the query button.
    if (grid->isEmpty()) {
        ShowMsg(QStringLiteral("请先执行寄存查询操作！"), 1);
        Btn_Found->setFocus();
        return;
    }
    // A current row of -1 (none selected) falls back to the first row.
    const int row = std::max(grid->currentRow(), 0);
    const auto field = [&](const char *name) { return grid->fieldValue(row, QString::fromLatin1(name)).toString(); };
    // StatementPeriodOf turns the two dates and the business day's start into the begin and end
    // texts that the statement parses.
    const StatementPeriod period = StatementPeriodOf(DTP_Begin->date(), DTP_End->date(), currentBusinessDay().GetBeginDateTime());
    const QVariant unit = grid->fieldValue(row, QStringLiteral("StorageUnitID"));
    // The row's unit id, or an empty text when the field is null, goes with the collect flag to
    // StatementStorageOfRow, which picks the storage text the statement receives.
    ShowAveConsignInOutDetail(StatementStorageOfRow(schckbx_Collect->isChecked(), unit.isNull() ? QString() : unit.toString()),
                              period.begin,
                              period.end, 1, field("MaterialSortName"),
                              field("MaterialSortID"), field("MaterName"), field("WineMaterialID"));
}

QString TFrm_ConsignationInOut::conditionText() const
{
    const QString gap(10, QLatin1Char(' '));
    const QString date = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("查询时间：从") + DTP_Begin->date().toString(date) + QStringLiteral("至")
           + DTP_End->date().toString(date) + gap + QStringLiteral("仓库名称：")
           + ComboBoxCode1->currentText() + gap + QStringLiteral("物品类别：") + Dee_Sort->text();
}

void TFrm_ConsignationInOut::btn_Print_NormalClick()
{
    PrintReportGrid(DBGE_ConsignationInOut, UserUnitName + QStringLiteral("寄存进出信息"), conditionText());
}

void TFrm_ConsignationInOut::btn_Print_ListClick()
{
    if (DBGE_ConsignationInOut->isEmpty()) {
        ShowMsg(QStringLiteral("不能打印空记录!"), 1);
        return;
    }
    // The list printout reruns the statement built from the current editors, not the rows on
    // screen, and applies the grid's current filter to it. If the editors changed since the last
    // query, the list differs from the grid.
    const BoundSql sql = db::ConsignationInOutStatement(query());
    PrintQueryList(sql.sql, sql.args, DBGE_ConsignationInOut->filter(), conditionText(), UserUnitName + QStringLiteral("寄存进出信息"));
}

void TFrm_ConsignationInOut::Btn_ExcelClick()
{
    ExportGridToExcel(DBGE_ConsignationInOut, LoggedInGridOperator(), kTitle, kRight, 0);
}

} // namespace dc::deposit
