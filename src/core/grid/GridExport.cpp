#include "core/grid/GridExport.h"

#include "core/printing/DesktopOpen.h"
#include "core/MessageBox.h"
#include "core/OperatorLog.h"
#include "core/grid/DataGrid.h"
#include "core/grid/ExportProgress.h"
#include "core/grid/SheetPlan.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <memory>

namespace dc {

namespace {

lxw_datetime toLxw(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

QString askPath(const QString &title)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("导出Excel"),
                                                QDir(dir).filePath(SheetPlan::sheetNameOf(title) + ".xlsx"),
                                                ExcelFileFilter());
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QLatin1String(".xlsx");
    return path;
}

} // namespace

QString ExcelFileFilter()
{
    return QStringLiteral("Excel 工作簿 (*.xlsx)");
}

bool WriteSheetPlan(const SheetPlan &plan, const QString &path, QString *error)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb) {
        *error = QStringLiteral("无法创建文件 %1").arg(path);
        return false;
    }
    const QByteArray sheetName = plan.sheetName.toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName.constData());
    lxw_format *centred = workbook_add_format(wb);
    format_set_align(centred, LXW_ALIGN_CENTER);
    format_set_align(centred, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    lxw_format *dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");

    lxw_error result = ws ? LXW_NO_ERROR : LXW_ERROR_PARAMETER_VALIDATION;
    const auto keep = [&result](lxw_error e) {
        if (result == LXW_NO_ERROR)
            result = e;
    };
    for (const SheetMerge &m : plan.merges) {
        if (!ws)
            break;
        keep(worksheet_merge_range(ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn), lxw_row_t(m.lastRow),
                                   lxw_col_t(m.lastColumn), m.text.toUtf8().constData(), centred));
    }
    for (const SheetCell &c : plan.cells) {
        if (!ws)
            break;
        const auto row = lxw_row_t(c.row);
        const auto col = lxw_col_t(c.column);
        switch (c.type) {
        case SheetCell::Text:
            keep(worksheet_write_string(ws, row, col, c.value.toString().toUtf8().constData(), c.centred ? centred : nullptr));
            break;
        case SheetCell::TextFormat:
            keep(worksheet_write_string(ws, row, col, c.value.toString().toUtf8().constData(), text));
            break;
        case SheetCell::Number:
            keep(worksheet_write_number(ws, row, col, c.value.toDouble(), nullptr));
            break;
        case SheetCell::DateTime: {
            lxw_datetime dt = toLxw(c.value.toDateTime());
            keep(worksheet_write_datetime(ws, row, col, &dt, dateTime));
            break;
        }
        }
    }
    for (int i = 0; ws && i < plan.columnWidths.size(); ++i) {
        const auto col = lxw_col_t(i);
        keep(worksheet_set_column(ws, col, col, std::max(8.43, plan.columnWidths.at(i)), nullptr));
    }
    const lxw_error closed = workbook_close(wb);
    keep(closed);
    if (result != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

bool TDBGridEhToExcel::ExportToExcel()
{
    if (!DBGridEh || DBGridEh->isEmpty())
        return false;
    TitleName = SheetPlan::cleanTitle(TitleName);
    if (FileName.isEmpty())
        FileName = askPath(TitleName);
    if (FileName.isEmpty())
        return false;
    // Every row of the list, not only those read so far; a cancelled read
    // writes nothing.
    if (!DBGridEh->readWholeListFor(QStringLiteral("导出")))
        return false;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<ExportProgress> progress;
    if (ShowProgress) {
        progress = std::make_unique<ExportProgress>(DBGridEh->rowCount());
        progress->show();
        progress->repaint();
    }
    const SheetPlan plan = SheetPlan::build(*DBGridEh, TitleName, [&progress](int done) {
        if (progress)
            progress->setPosition(done);
    });
    QString error;
    const bool written = WriteSheetPlan(plan, FileName, &error);
    progress.reset();
    QApplication::restoreOverrideCursor();
    if (!written) {
        ShowMsg(QStringLiteral("导出Excel失败：%1").arg(error), 1);
        return false;
    }
    if (ShowOpenExcel && !OpenWithDesktop(FileName))
        ShowMsg(QStringLiteral("已导出到 %1，但没有找到打开它的电子表格程序。").arg(FileName), 1);
    return true;
}

void ExportGridToExcel(DataGrid *grid, const GridOperator &by, const QString &title, int operationId, int flag,
                       const QString &path)
{
    if (!by.mayExport) {
        ShowMsg(QStringLiteral("您没有导出Excel的权限。"), 1);
        return;
    }
    TDBGridEhToExcel exporter;
    exporter.TitleName = title;
    exporter.DBGridEh = grid;
    exporter.FileName = path;
    if (!exporter.ExportToExcel())
        return;
    // Who took which report out of the program, and when.
    TOperatorLog log;
    log.OperatType = operationId;
    log.OperatTypeName = QStringLiteral("导出Excel");
    log.SourceCheckoutID = flag;
    log.Remark = exporter.TitleName;
    FillOperatorLog(log, by.staffId, by.staffName);
    WriteOperatorLog(log);
}

} // namespace dc
