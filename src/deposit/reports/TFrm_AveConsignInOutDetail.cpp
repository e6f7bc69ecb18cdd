/*
 * Shows one row per movement of deposited goods between a begin and an end moment. The rows can be
 * filtered by movement type, whole or fractional change, category, goods item, deposit unit and
 * target unit. Btn_FoundClick turns the editors into a ConsignCirculateQuery and loads the grid in
 * batches. Only when that load is not cancelled does it record the period as text for the printout
 * header. The deposit unit reaches the query only through StorageIDText: the unit list's index
 * signal keeps it current, and ShowAveConsignInOutDetail overrides it after presetting the
 * editors. ShowAveConsignInOutDetail runs the query before the modal loop starts, so the window
 * opens with its rows.
 */
#include "deposit/reports/TFrm_AveConsignInOutDetail.h"

#include "core/settings/BusinessDay.h"
#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/login/Rights.h"
#include "deposit/QueryWindowParts.h"
#include "deposit/reports/MovementReportRules.h"
#include "deposit/reports/ReportQueries.h"
#include "deposit/reports/ReportWindowParts.h"
#include "database/engine/ServerClock.h"

#include <QApplication>
#include <QScopeGuard>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

const QString kSource = QStringLiteral("UFrm_AveConsignInOutDetail");
const QString kTitle = QStringLiteral("寄存物品流通对帐单");
constexpr int kRight = 1215;


// Parses a trimmed period text in the same seconds format that Btn_FoundClick writes to BeginText
// and EndText; text in any other form yields an invalid QDateTime.
QDateTime readText(const QString &text)
{
    return QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

TFrm_AveConsignInOutDetail::TFrm_AveConsignInOutDetail(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_AveConsignInOutDetail"));
    setWindowTitle(kTitle);
    const TBusinessDateTime businessDay = currentBusinessDay();
    const QDate today = db::serverNow().date();

    // By default the period starts on the first day of the server's current month and ends on the
    // business day's closing date.
    dtp_BeginDate = new QDateEdit(QDate(today.year(), today.month(), 1));
    dtp_EndDate = new QDateEdit(businessDay.GetEndDateTime().date());
    for (QDateEdit *d : {dtp_BeginDate, dtp_EndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
        d->setCalendarPopup(true);
    }
    // Both time editors take the business day's start time; with a day starting at 06:00, the
    // default period shows 06:00 on the month's first day through 06:00 on the end date.
    dtp_begintime_CreateTime = new QTimeEdit(businessDay.GetBeginDateTime().time());
    dtp_endtime_CreateTime = new QTimeEdit(businessDay.GetBeginDateTime().time());
    for (QTimeEdit *t : {dtp_begintime_CreateTime, dtp_endtime_CreateTime})
        t->setDisplayFormat(QStringLiteral("HH:mm"));

    CB_InOutType = new TComboBoxCode;
    // The display items and CodeItems are parallel lists: indexes 1 to 3 map to codes A, F and Q,
    // while index 0 (全部) is turned into an empty type by Btn_FoundClick rather than sent as a
    // code.
    CB_InOutType->addItems({QStringLiteral("全部"), QStringLiteral("寄存入库"), QStringLiteral("支取出库"), QStringLiteral("转入库")});
    CB_InOutType->CodeItems = {QStringLiteral("全部"), QStringLiteral("A"), QStringLiteral("F"), QStringLiteral("Q")};
    CB_InOutType->setCurrentIndex(0);
    CB_IsInt = new QComboBox;
    // The item order is relied on: Btn_FoundClick sends currentIndex - 1, so 全部 gives -1, 整数 gives
    // 0 and 非整数 gives 1.
    CB_IsInt->addItems({QStringLiteral("全部"), QStringLiteral("整数"), QStringLiteral("非整数")});
    Dee_Sort = NewSortLookup();
    Dee_Material = NewGoodsLookup(stockGoodsLookupSql());
    Dee_Sort->NextControl = Dee_Material;
    cbb_ConsignStorage2 = new TComboBoxCode;
    cbb_ToStorage = new TComboBoxCode;
    FillStorageChoice(cbb_ConsignStorage2, kSource);
    FillStorageChoice(cbb_ToStorage, kSource);
    Btn_Found = new QPushButton(QStringLiteral("查询"));

    auto *conditions = new QGroupBox(QStringLiteral("查询条件"));
    auto *c = new QGridLayout(conditions);
    c->addWidget(new QLabel(QStringLiteral("查询范围")), 0, 0);
    auto *period = new QHBoxLayout;
    period->addWidget(dtp_BeginDate);
    period->addWidget(dtp_begintime_CreateTime);
    period->addWidget(new QLabel(QStringLiteral("至")));
    period->addWidget(dtp_EndDate);
    period->addWidget(dtp_endtime_CreateTime);
    c->addLayout(period, 0, 1, 1, 3);
    c->addWidget(new QLabel(QStringLiteral("流通类型")), 0, 4);
    c->addWidget(CB_InOutType, 0, 5);
    c->addWidget(new QLabel(QStringLiteral("变动类型")), 0, 6);
    c->addWidget(CB_IsInt, 0, 7);
    c->addWidget(new QLabel(QStringLiteral("物品类别")), 1, 0);
    c->addWidget(Dee_Sort, 1, 1);
    c->addWidget(new QLabel(QStringLiteral("物品名称")), 1, 2);
    c->addWidget(Dee_Material, 1, 3);
    c->addWidget(new QLabel(QStringLiteral(" 寄存仓库:")), 1, 4);
    c->addWidget(cbb_ConsignStorage2, 1, 5);
    c->addWidget(new QLabel(QStringLiteral("转入仓库:")), 1, 6);
    c->addWidget(cbb_ToStorage, 1, 7);
    c->addWidget(Btn_Found, 0, 8, 2, 1);
    c->setColumnStretch(9, 1);

    DBGE_ConsigInOutDetail = NewReadOnlyGrid(
        QStringLiteral("DBGE_ConsigInOutDetail"),
        {TotalColumn(QStringLiteral("MaterName"), QStringLiteral("品名"), 110), GridColumn::make(QStringLiteral("MaterialUnit"), QStringLiteral("单位"), 40),
         GridColumn::make(QStringLiteral("OperationDatetime"), QStringLiteral("发生时间"), 140),
         GridColumn::make(QStringLiteral("TypeName"), QStringLiteral("流通类型"), 70),
         GridColumn::make(QStringLiteral("MaterialInOutVoucher"), QStringLiteral("出入库单号"), 110),
         SumColumn(QStringLiteral("InOutNumber"), QStringLiteral("数量"), 60),
         GridColumn::make(QStringLiteral("StorageName"), QStringLiteral("寄存仓库"), 80),
         GridColumn::make(QStringLiteral("ToStorageName"), QStringLiteral("转入仓库"), 80),
         GridColumn::make(QStringLiteral("ClientName"), QStringLiteral("客户"), 70),
         GridColumn::make(QStringLiteral("Roomname"), QStringLiteral("包厢名称"), 70),
         GridColumn::make(QStringLiteral("DealWithPersonName"), QStringLiteral("寄存经办人"), 70),
         GridColumn::make(QStringLiteral("ServeManName"), QStringLiteral("支取经办人"), 70),
         GridColumn::make(QStringLiteral("consignationVoucher"), QStringLiteral("寄存单号"), 90),
         GridColumn::make(QStringLiteral("DetailType"), QStringLiteral("寄存类型"), 70),
         GridColumn::make(QStringLiteral("IsIntType"), QStringLiteral("变动类型"), 60)});
    DBGE_ConsigInOutDetail->setFieldKind(QStringLiteral("OperationDatetime"), FieldKind::DateTime);
    DBGE_ConsigInOutDetail->setFieldKind(QStringLiteral("InOutNumber"), FieldKind::Number);
    DBGE_ConsigInOutDetail->setFooterRowCount(1);
    auto *result = new QGroupBox(QStringLiteral("寄存物品流通情况表"));
    (new QVBoxLayout(result))->addWidget(DBGE_ConsigInOutDetail);

    Btn_Print = new QPushButton(QStringLiteral("打印"));
    btn_ExportExcel = new QPushButton(QStringLiteral("导出Excel"));
    Btn_Exit = new QPushButton(QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Btn_Print, btn_ExportExcel, Btn_Exit})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(result, 1);
    layout->addLayout(buttons);

    // Index 0 and -1 (an emptied list) both mean all units; any other index stores the selected
    // code. The query reads only StorageIDText, never the list itself.
    connect(cbb_ConsignStorage2, &QComboBox::currentIndexChanged, this, [this](int index) {
        StorageIDText = index <= 0 ? QStringLiteral("全部") : cbb_ConsignStorage2->GetSelectedCode();
    });
    // Leaving the category editor rebinds the goods look-up to the chosen category.
    connect(Dee_Sort, &TDictionaryExEdit::editingFinished, this, GuardedSlot(this, &TFrm_AveConsignInOutDetail::sortLeft, kSource));
    connect(Btn_Found, &QPushButton::clicked, this, GuardedSlot(this, &TFrm_AveConsignInOutDetail::Btn_FoundClick, kSource));
    connect(Btn_Print, &QPushButton::clicked, this, &TFrm_AveConsignInOutDetail::Btn_PrintClick);
    connect(btn_ExportExcel, &QPushButton::clicked, this, &TFrm_AveConsignInOutDetail::btn_ExportExcelClick);
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F8), this, [this] { Btn_Found->click(); });
    new QShortcut(QKeySequence(Qt::Key_F5), this, [this] { Btn_Print->click(); });
    RestoreGridLayout(this, DBGE_ConsigInOutDetail);
}

TFrm_AveConsignInOutDetail::~TFrm_AveConsignInOutDetail()
{
    // Saves the grid's column layout keyed by the window's object name.
    SaveGridLayout(DBGE_ConsigInOutDetail, objectName());
}

void TFrm_AveConsignInOutDetail::sortLeft()
{
    // The goods look-up is cleared first, so a goods item from the old category cannot stay
    // selected. It is limited to the category only when both the text and the chosen value are
    // non-empty; otherwise goodsOfSortLookup gets no category.
    const QString text = Dee_Sort->text().trimmed();
    const QString value = Dee_Sort->SelectedValue.trimmed();
    Dee_Material->ResetLookup();
    Dee_Material->SelectedValue.clear();
    const db::BoundSql goods =
        goodsOfSortLookup(!text.isEmpty() && !value.isEmpty() ? std::optional<int>(value.toInt()) : std::nullopt);
    Dee_Material->SQL = goods.sql;
    Dee_Material->SQLArgs = goods.args;
}

void TFrm_AveConsignInOutDetail::Btn_FoundClick()
{
    // Focus moves only when the window is shown, because ShowAveConsignInOutDetail runs this
    // before exec.
    if (isVisible())
        DBGE_ConsigInOutDetail->setFocus();
    const QDateTime begin = StatementBegin(dtp_BeginDate->date(), dtp_begintime_CreateTime->time());
    const QDateTime end = StatementEnd(dtp_EndDate->date(), dtp_endtime_CreateTime->time());
    db::ConsignCirculateQuery q;
    q.BeginDate = begin;
    q.EndDate = end;
    // The unit comes from StorageIDText, not from the list, so a preset unit id whose name is not
    // in the list still filters the rows.
    q.StorageID = StorageOfText(StorageIDText);
    q.ToStorageID = ChosenStorage(cbb_ToStorage);
    q.MaterialID = db::KeyFilter::fromChoice(Dee_Material->text(), Dee_Material->SelectedValue);
    q.MaterialSortID = db::KeyFilter::fromChoice(Dee_Sort->text(), Dee_Sort->SelectedValue);
    // Index 0 sends an empty type; the other items send their trimmed code.
    q.InOutType = CB_InOutType->currentIndex() <= 0 ? QString() : CB_InOutType->GetSelectedCode().trimmed();
    q.IsInt = CB_IsInt->currentIndex() - 1;
    {
        // The scope guard restores the cursor on every way out of the block, including the
        // cancelled-load return and an exception thrown while loading.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // A cancelled query keeps the statement shown and the period its printout names.
        if (!DBGE_ConsigInOutDetail->loadInBatches(circulationBatches(q)))
            return;
    }
    // The period texts are set only after a completed load, so the printout names the period of
    // the rows shown rather than the editors' current values.
    BeginText = begin.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EndText = end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The empty-result message appears only in a visible window; the preset run from
    // ShowAveConsignInOutDetail opens silently on an empty grid.
    if (DBGE_ConsigInOutDetail->isEmpty() && isVisible())
        ShowMsg(QStringLiteral("没有找到满足条件的物品寄存流通对帐信息!"), 1);
}

void TFrm_AveConsignInOutDetail::Btn_PrintClick()
{
    // The condition line joins the last query's period, the unit list's current text and the
    // category text with ten spaces. The unit text can differ from the unit the last query used.
    const QString gap(10, QLatin1Char(' '));
    PrintReportGrid(DBGE_ConsigInOutDetail, UserUnitName + kTitle,
                    QStringLiteral("查询时间：从") + BeginText + QStringLiteral("至") + EndText + gap
                        + QStringLiteral("寄存仓库：") + cbb_ConsignStorage2->currentText() + gap
                        + QStringLiteral("物品类别：") + Dee_Sort->text());
}

void TFrm_AveConsignInOutDetail::btn_ExportExcelClick()
{
    ExportGridToExcel(DBGE_ConsigInOutDetail, LoggedInGridOperator(), kTitle, kRight, 0);
}

void ShowAveConsignInOutDetail(const QString &storageId, const QString &beginText, const QString &endText, int flag,
                               const QString &sortName, const QString &sortId, const QString &goodsName,
                               const QString &goodsId)
{
    QString storageName;
    // A name is looked up only for a real unit id: an empty id means all units, and
    // kUnbookedStorage has no unit of its own.
    if (!storageId.trimmed().isEmpty() && storageId.trimmed() != kUnbookedStorage)
        storageName = storageUnitName(storageId.trimmed().toInt());
    TFrm_AveConsignInOutDetail window;
    window.Flag = flag;
    const QDateTime begin = readText(beginText);
    const QDateTime end = readText(endText);
    window.dtp_BeginDate->setDate(begin.date());
    window.dtp_begintime_CreateTime->setTime(begin.time());
    window.dtp_EndDate->setDate(end.date());
    window.dtp_endtime_CreateTime->setTime(end.time());
    window.Dee_Material->setText(goodsName);
    window.Dee_Material->SelectedValue = goodsId;
    window.Dee_Sort->setText(sortName);
    window.Dee_Sort->SelectedValue = sortId;
    if (storageId.trimmed() == kUnbookedStorage) {
        // The deposits not booked into a unit: an item of their own, so the
        // list and the printout say what the rows are.
        window.cbb_ConsignStorage2->CodeItems << kUnbookedStorage;
        // The entry is appended to both CodeItems and the display items, so the two lists stay
        // parallel and IndexOfItem below can find it.
        window.cbb_ConsignStorage2->addItem(kUnbookedStorage);
        storageName = kUnbookedStorage;
    }
    // With no name the list stays on item 0 (all). A name that IndexOfItem cannot match gives a
    // negative index, which also falls back to item 0.
    const int item = storageName.isEmpty() ? 0 : window.cbb_ConsignStorage2->IndexOfItem(storageId.trimmed(), storageName);
    window.cbb_ConsignStorage2->setCurrentIndex(item < 0 ? 0 : item);
    // The unit stays the one asked for, even when its name was not found.
    window.StorageIDText = storageId.trimmed().isEmpty() ? QStringLiteral("全部") : storageId.trimmed();
    // The first run goes through GuardDatabase before exec blocks until the window is closed; the
    // window lives on this stack frame.
    GuardDatabase(kSource, [&] { window.Btn_FoundClick(); });
    window.exec();
}

} // namespace dc::deposit
