#pragma once

#include "database/engine/Procedure.h"
#include "core/grid/GridColumn.h"
#include "database/deposit/reports/DepositReports.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QWidget;

namespace dc {
class DataGrid;
class TComboBoxCode;
class TDictionaryExEdit;
} // namespace dc

// What the deposit report windows share.
namespace dc::deposit {

// Shows a report procedure's rows in the grid (its filter and sort stay).
// A refused or failed call empties the grid and tells the operator why
// (a database failure in the house's words, logged under `source`); false then.
bool ShowReportRows(DataGrid *grid, const db::ProcResult &result, const QString &source);
// Runs a report's procedure on the grid's own connection off the GUI thread
// (DataGrid::runRead: the window paints, progress and "取消" after half a
// second), then shows its rows as ShowReportRows does, or tells why not; a
// cancelled report leaves the grid as it was.
enum class ReportRows { Shown, Refused, Cancelled };
ReportRows LoadReportRows(DataGrid *grid, const std::function<db::ProcResult(const QSqlDatabase &)> &procedure,
                    const QString &source);

// "全部" (code "全部", selected) followed by every storage unit. A failure
// leaves only "全部" and is logged under `source`.
void FillStorageChoice(TComboBoxCode *combo, const QString &source);
// The chosen storage unit: all for "全部" or nothing chosen.
db::KeyFilter ChosenStorage(const TComboBoxCode *combo);

// A report column of quantities: right-aligned, summed in the footer.
GridColumn SumColumn(const QString &field, const QString &title, int width);
// The first column of a report, "合计" in the footer.
GridColumn TotalColumn(const QString &field, const QString &title, int width);

// The goods category and goods look-ups of the movement reports.
TDictionaryExEdit *NewSortLookup();
TDictionaryExEdit *NewGoodsLookup(const QString &sql);

// The print button of a report: "打印机没有安装,不能进行打印！" without a
// printer, "不能打印空记录!" without rows, else the grid printed under `title`.
void PrintReportGrid(DataGrid *grid, const QString &title, const QString &condition);

// Full screen with the grid's saved layout (section: the window's name);
// each window saves it again in its destructor.
void RestoreGridLayout(QWidget *window, DataGrid *grid);

} // namespace dc::deposit
