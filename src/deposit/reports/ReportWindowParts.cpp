/*
 * Holds the pieces every deposit report window shares. These cover loading a report procedure's
 * rows into a DataGrid, the storage-unit choice, footer columns, goods look-up editors, printing
 * and the saved grid layout. LoadReportRows runs the procedure through the grid's runRead and
 * passes the result to ShowReportRows. ShowReportRows is the single place where a failed result
 * empties the grid and is reported. FillStorageChoice and ChosenStorage work as a pair: index 0 of
 * the combo always means "every storage unit".
 */
#include "deposit/reports/ReportWindowParts.h"

#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/printing/PrinterList.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/controls/WindowFit.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridPrinting.h"
#include "core/login/Rights.h"
#include "core/controls/GridPrintPreview.h"
#include "deposit/reports/ReportQueries.h"
#include "deposit/stock/StockQueries.h"
#include "database/engine/SchemaGuard.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QWidget>

namespace dc::deposit {

bool ShowReportRows(DataGrid *grid, const db::ProcResult &result, const QString &source)
{
    if (!result.ok()) {
        // Cleared before the message is shown, so rows from the previous run never sit under a
        // refusal as if they were its result.
        grid->setRows({}, {});
        showRefusal(result, source);
        return false;
    }
    grid->setRows(result.rows);
    return true;
}

ReportRows LoadReportRows(DataGrid *grid, const std::function<db::ProcResult(const QSqlDatabase &)> &procedure,
                          const QString &source)
{
    // Filled inside the job; it stays default-constructed only if runRead returns false, and that
    // path never reads it.
    db::ProcResult result;
    try {
        // A false return from runRead means the operator cancelled. The grid is left untouched, so
        // the caller can tell this case from a refusal.
        if (!grid->runRead(QStringLiteral("正在查询，请稍候......"),
                           [&](const QSqlDatabase &db, db::ReadJob &) { result = procedure(db); }))
            return ReportRows::Cancelled;
    } catch (const db::SqlFailure &f) {
        // The grid's connection could not be opened: answered as the
        // procedure's own failure is (grid emptied, the house's words), so a
        // failed report never reads as one without data. A changed schema
        // goes on to the guard, which ends the program.
        if (db::isSchemaChange(f))
            throw;
        result = db::databaseFailure(f, source);
    }
    // Connection failures and procedure failures take the same path here, so both end as Refused
    // with an emptied grid.
    return ShowReportRows(grid, result, source) ? ReportRows::Shown : ReportRows::Refused;
}

void FillStorageChoice(TComboBoxCode *combo, const QString &source)
{
    // Cleared first so that a refill never appends to earlier entries.
    combo->Clear();
    const bool filled = GuardDatabaseQuietly(source, [combo] {
        combo->FillFromSQL(everyStorageUnitSql(), {}, true);
    });
    // A failed fill may have added some rows before failing; these are dropped so that only the
    // fallback below remains.
    if (!filled)
        combo->Clear();
    // Only an empty combo gets the 全部 entry, with the same text as code, so a failed or empty fill
    // still leaves index 0 to select.
    if (combo->count() == 0) {
        combo->CodeItems << QStringLiteral("全部");
        combo->addItem(QStringLiteral("全部"));
    }
    combo->setCurrentIndex(0);
}

db::KeyFilter ChosenStorage(const TComboBoxCode *combo)
{
    // Index 0, or -1 when nothing is selected, is read as "no restriction". This is why
    // FillStorageChoice always selects index 0.
    if (combo->currentIndex() <= 0)
        return db::KeyFilter::any();
    return db::KeyFilter::fromChoice(combo->currentText(), combo->GetSelectedCode());
}

GridColumn SumColumn(const QString &field, const QString &title, int width)
{
    // Right-aligned so quantities line up by digit. The single Sum footer adds up the visible rows
    // of this field.
    GridColumn c = GridColumn::make(field, title, width);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.footers = {{GridFooter::Sum, {}}};
    return c;
}

GridColumn TotalColumn(const QString &field, const QString &title, int width)
{
    GridColumn c = GridColumn::make(field, title, width);
    c.footers = {{GridFooter::StaticText, QStringLiteral("合计")}};
    return c;
}

TDictionaryExEdit *NewSortLookup()
{
    // Created without a parent; the caller takes ownership by putting it in a layout.
    auto *edit = new TDictionaryExEdit;
    edit->SQL = goodsSortLookupSql();
    edit->Columns = {{QStringLiteral("MaterialSortCode"), QStringLiteral("类别编码"), 70},
                     {QStringLiteral("MaterialSortPy"), QStringLiteral("拼音码"), 70},
                     {QStringLiteral("MaterialSortName"), QStringLiteral("物品类别"), 110}};
    // Typing searches the pinyin column, while the value handed back on selection is the category
    // id.
    edit->setIndexFieldName(QStringLiteral("MaterialSortPy"));
    edit->ValueFieldName = QStringLiteral("MaterialSortID");
    edit->setMinimumWidth(120);
    return edit;
}

TDictionaryExEdit *NewGoodsLookup(const QString &sql)
{
    auto *edit = new TDictionaryExEdit;
    edit->SQL = sql;
    edit->Columns = {{QStringLiteral("MaterialCode"), QStringLiteral("物品编码"), 70},
                     {QStringLiteral("MaterialSpellCode"), QStringLiteral("拼音码"), 70},
                     {QStringLiteral("MaterName"), QStringLiteral("物品名称"), 130}};
    edit->setIndexFieldName(QStringLiteral("MaterialSpellCode"));
    edit->ValueFieldName = QStringLiteral("WineMaterialID");
    edit->setMinimumWidth(130);
    return edit;
}

void PrintReportGrid(DataGrid *grid, const QString &title, const QString &condition)
{
    // The printer check comes first, so with no printer the operator hears about that even when
    // the grid is empty.
    if (PrinterCount() == 0) {
        ShowMsg(QStringLiteral("打印机没有安装,不能进行打印！"), 1);
        return;
    }
    if (grid->isEmpty()) {
        ShowMsg(QStringLiteral("不能打印空记录!"), 1);
        return;
    }
    PrintGrid(grid, LoggedInGridOperator(), title, condition);
}

void RestoreGridLayout(QWidget *window, DataGrid *grid)
{
    // Maximized before the layout is applied; the layout section is the window's objectName, so
    // windows sharing a name share a layout.
    MaximizeForm(window);
    ApplyGridLayout(grid, window->objectName());
}

} // namespace dc::deposit
