/*
 * Shows the deposit summary report: one row per goods item and storage unit, with in, out and
 * balance quantities summed in the footer. The storage choice is a parameter of the report
 * procedure, so changing it runs the query again. The goods choice is only a grid filter on
 * WineMaterialID, so changing it never touches the database. query() loads the rows through
 * LoadReportRows and then reapplies the goods filter and the caption. Double-clicking a row opens
 * the detail window for that row's goods and storage over the same period.
 */
#include "deposit/reports/TForm_WineResidualConsignation.h"

#include "core/settings/BusinessDay.h"
#include "core/failures/DatabaseGuard.h"
#include "core/settings/PublicData.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "deposit/QueryWindowParts.h"
#include "deposit/reports/ReportQueries.h"
#include "deposit/reports/ReportWindowParts.h"
#include "deposit/reports/TFrm_WineResidualConsignationDetail.h"

#include <QApplication>
#include <QScopeGuard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

const QString kSource = QStringLiteral("UForm_WineResidualConsignation");
const QString kFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr int kRight = 1208;



} // namespace

TForm_WineResidualConsignation::TForm_WineResidualConsignation(QWidget *parent)
    : PeriodReportWindow(QStringLiteral("Form_WineResidualConsignation"), QStringLiteral("寄存汇总报表"), kRight, parent)
{
    // The business day's month, from its first day at the day's start hour.
    const QDateTime dayStart = currentBusinessDay().GetBeginDateTime();
    // The period starts on the 1st of the business day's month at the day's start hour, with
    // minutes and seconds dropped. For example, a business day starting at 10:30 on the 17th gives
    // a period from the 1st at 10:00 to the next month's 1st at 10:00.
    const QDateTime first(QDate(dayStart.date().year(), dayStart.date().month(), 1), QTime(dayStart.time().hour(), 0));
    PeriodBegin = first.toString(kFormat);
    PeriodEnd = first.addMonths(1).toString(kFormat);

    edt_Material = new TDictionaryExEdit;
    edt_Material->SQL = goodsInUseLookupSql();
    edt_Material->Columns = {{QStringLiteral("MaterName"), QStringLiteral("酒水名称"), 120},
                             {QStringLiteral("MaterialSpellCode"), QStringLiteral("拼音"), 70},
                             {QStringLiteral("MaterialUnit"), QStringLiteral("单位"), 40}};
    edt_Material->setIndexFieldName(QStringLiteral("MaterialSpellCode"));
    // The selected value is the goods id, which filterGoods matches against the rows'
    // WineMaterialID.
    edt_Material->ValueFieldName = QStringLiteral("WineMaterialID");
    edt_Material->setMinimumWidth(130);
    cbb_ConsignStorage = new TComboBoxCode;
    cbb_ConsignStorage->setMinimumWidth(110);

    DBGridEh1 = NewReadOnlyGrid(QStringLiteral("DBGridEh1"),
                                {TotalColumn(QStringLiteral("MaterName"), QStringLiteral("物品名称"), 130),
                                 GridColumn::make(QStringLiteral("MaterialUnit"), QStringLiteral("单位"), 50),
                                 SumColumn(QStringLiteral("InNumber"), QStringLiteral("寄存数量"), 70),
                                 SumColumn(QStringLiteral("OutNumber"), QStringLiteral("支取数量"), 70),
                                 SumColumn(QStringLiteral("RKNumber"), QStringLiteral("转入库数量"), 70),
                                 SumColumn(QStringLiteral("BookInNumber"), QStringLiteral("补录转入数量"), 70),
                                 SumColumn(QStringLiteral("BookOutNumber"), QStringLiteral("补录转出数量"), 70),
                                 SumColumn(QStringLiteral("JCNumber"), QStringLiteral("结存数量"), 70),
                                 GridColumn::make(QStringLiteral("StorageName"), QStringLiteral("寄存仓库"), 90)});
    // Makes room for the footer that TotalColumn and SumColumn fill.
    DBGridEh1->setFooterRowCount(1);
    auto *extra = new QHBoxLayout;
    extra->addWidget(new QLabel(QStringLiteral("酒水名称:")));
    extra->addWidget(edt_Material);
    extra->addWidget(new QLabel(QStringLiteral("寄存仓库")));
    extra->addWidget(cbb_ConsignStorage);
    layOut(DBGridEh1, extra);

    connect(edt_Material, &TDictionaryExEdit::OnSelected, this, [this] { filterGoods(); });
    // Typing alone does not filter; only a selection or a cleared field does. Clearing removes the
    // filter, so every row shows again.
    connect(edt_Material, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.trimmed().isEmpty())
            filterGoods();
    });
    connect(btn_Refresh, &QPushButton::clicked, this, GuardedSlot(this, &TForm_WineResidualConsignation::btn_RefreshClick, kSource));
    connect(DBGridEh1, &DataGrid::rowActivated, this, GuardedSlot(this, &TForm_WineResidualConsignation::DBGridEh1DblClick, kSource));
    // Fills the combo before it is connected, and activated fires only on the operator's choice,
    // so filling never triggers a query.
    FillStorageChoice(cbb_ConsignStorage, kSource);
    connect(cbb_ConsignStorage, &QComboBox::activated, this, [this] { GuardDatabase(kSource, [this] { query(); }); });
}

bool TForm_WineResidualConsignation::query()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QDateTime begin = QDateTime::fromString(PeriodBegin, kFormat);
    const QDateTime end = QDateTime::fromString(PeriodEnd, kFormat);
    const db::KeyFilter storage = ChosenStorage(cbb_ConsignStorage);
    // The lambda captures locals by reference; this is safe because LoadReportRows returns only
    // after the read has finished.
    const ReportRows shown = LoadReportRows(DBGridEh1, [&](const QSqlDatabase &db) {
        return db::BL_HV_ConsignationTotal(db, begin, end, storage);
    }, kSource);
    // A cancelled report keeps the rows, the filter and the caption it had.
    if (shown == ReportRows::Cancelled)
        return false;
    // Also runs after a refusal, so the emptied grid keeps the goods filter that matches the edit
    // field.
    filterGoods();
    writeCaption();
    return true;
}

void TForm_WineResidualConsignation::filterGoods()
{
    GridFilter filter;
    if (!edt_Material->text().trimmed().isEmpty()) {
        GridCondition c;
        c.caption = QStringLiteral("物品名称");
        c.fieldName = QStringLiteral("WineMaterialID");
        c.kind = FieldKind::Text;
        // The filter uses SelectedValue, not the visible text, so it matches by id. If text was
        // typed without a selection, SelectedValue is what an earlier pick left there.
        c.value = edt_Material->SelectedValue.trimmed();
        filter.conditions << c;
    }
    DBGridEh1->setFilter(filter);
}

void TForm_WineResidualConsignation::btn_RefreshClick()
{
    // Clearing the text fires textChanged, which already removes the goods filter before the new
    // load starts.
    edt_Material->setText({});
    // setCurrentIndex does not emit activated, so the reset itself starts no second query.
    cbb_ConsignStorage->setCurrentIndex(0);
    query();
}

void TForm_WineResidualConsignation::DBGridEh1DblClick()
{
    if (DBGridEh1->isEmpty())
        return;
    // Without a current row (-1), the first row is used.
    const int row = std::max(DBGridEh1->currentRow(), 0);
    TFrm_WineResidualConsignationDetail detail(QApplication::activeWindow());
    detail.DetailBegin = PeriodBegin;
    detail.DetailEnd = PeriodEnd;
    // WineMaterialID and StorageUnitID are read from the row's fields, not from visible columns.
    // The storage id is passed on as a QVariant without conversion.
    detail.DetailMaterialID = DBGridEh1->fieldValue(row, QStringLiteral("WineMaterialID")).toInt();
    detail.DetailStorageID = DBGridEh1->fieldValue(row, QStringLiteral("StorageUnitID"));
    detail.exec();
}

void ShowWineResidualConsignation(QWidget *parent)
{
    TForm_WineResidualConsignation window(parent);
    window.exec();
}

} // namespace dc::deposit
