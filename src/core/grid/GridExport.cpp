/*
 * Exports a DataGrid to an .xlsx workbook. ExportGridToExcel checks the operator's export right,
 * runs a TDBGridEhToExcel and writes an operator-log row only once a file is written.
 * ExportToExcel cleans the title, asks for a path when none is set, has the grid read its whole
 * list, takes a snapshot of the rows and hands it with a sheet plan to WriteGridWorkbook, then
 * opens the file. The snapshot is taken only after readWholeListFor has succeeded.
 */
#include "core/grid/GridExport.h"

#include "core/printing/DesktopOpen.h"
#include "core/MessageBox.h"
#include "core/OperatorLog.h"
#include "core/grid/DataGrid.h"
#include "core/grid/BackgroundWork.h"
#include "core/grid/GridSnapshot.h"
#include "core/grid/SheetPlan.h"
#include "core/grid/WorkbookWriter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace dc {

namespace {

QString askPath(const QString &title)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggested file is the title made into a sheet name, in the Documents folder; a cancelled
    // dialog gives an empty path, which is returned as is.
    QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("导出Excel"),
                                                QDir(dir).filePath(SheetPlan::sheetNameOf(title) + ".xlsx"),
                                                ExcelFileFilter());
    // A name typed without the extension, e.g. "report", becomes "report.xlsx"; one ending in
    // ".XLSX", in any letter case, is kept as typed.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QLatin1String(".xlsx");
    return path;
}

} // namespace

QString ExcelFileFilter()
{
    return QStringLiteral("Excel 工作簿 (*.xlsx)");
}

bool TDBGridEhToExcel::ExportToExcel()
{
    // A null grid, or one with no rows, writes nothing and shows no message.
    if (!DBGridEh || DBGridEh->isEmpty())
        return false;
    // The title is cleaned before the path is asked, so the suggested file name is built from the
    // cleaned title.
    TitleName = SheetPlan::cleanTitle(TitleName);
    if (FileName.isEmpty())
        FileName = askPath(TitleName);
    // The operator cancelled the save dialog.
    if (FileName.isEmpty())
        return false;
    // Every row of the list, not only those read so far; a cancelled read
    // writes nothing, nor does a read whose window went meanwhile.
    const QPointer<DataGrid> grid = DBGridEh;
    // The QPointer becomes null if the grid is destroyed during the read, so the second test
    // catches a window closed meanwhile; readWholeListFor is called first, while the pointer is
    // still valid.
    if (!grid->readWholeListFor(QStringLiteral("导出")) || !grid)
        return false;
    const std::shared_ptr<const GridSnapshot> rows = grid->snapshot();
    QString error;
    switch (WriteGridWorkbook(SheetPlan::of(*rows, TitleName), rows, FileName, grid,
                              ShowProgress ? 0 : kNoProgressWindow, &error)) {
    case ExportEnd::Cancelled:
        return false;
    case ExportEnd::Failed:
        // A failure shows the writer's error text; a cancel shows nothing.
        ShowMsg(QStringLiteral("导出Excel失败：%1").arg(error), 1);
        return false;
    case ExportEnd::Written:
        break;
    }
    // The file stays written even when no program opens it, so true is still returned after the
    // message.
    if (ShowOpenExcel && !OpenWithDesktop(FileName))
        ShowMsg(QStringLiteral("已导出到 %1，但没有找到打开它的电子表格程序。").arg(FileName), 1);
    return true;
}
void ExportGridToExcel(DataGrid *grid, const GridOperator &by, const QString &title, int operationId, int flag,
                       const QString &path)
{
    // Without the right nothing is asked or written.
    if (!by.mayExport) {
        ShowMsg(QStringLiteral("您没有导出Excel的权限。"), 1);
        return;
    }
    TDBGridEhToExcel exporter;
    exporter.TitleName = title;
    exporter.DBGridEh = grid;
    exporter.FileName = path;
    // No log row for an export that wrote nothing, was cancelled or failed.
    if (!exporter.ExportToExcel())
        return;
    // Who took which report out of the program, and when.
    TOperatorLog log;
    log.OperatType = operationId;
    log.OperatTypeName = QStringLiteral("导出Excel");
    log.SourceCheckoutID = flag;
    // The remark is the title as ExportToExcel cleaned it, not the one passed in.
    log.Remark = exporter.TitleName;
    FillOperatorLog(log, by.staffId, by.staffName);
    WriteOperatorLog(log);
}

} // namespace dc
