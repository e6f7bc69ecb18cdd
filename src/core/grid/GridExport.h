#pragma once

#include "core/grid/GridOperator.h"

#include <QString>

namespace dc {

class DataGrid;

// The export button of every report window: refuses a staff member without
// the export right, else writes the grid as shown into a new
// .xlsx at `path` (asked of the operator when empty) and opens it with the
// desktop's spreadsheet program. A written file leaves an operator-log row
// in the staff member's name: type `operationId`, "导出Excel", the title as
// remark, `flag` as the source checkout id.
void ExportGridToExcel(DataGrid *grid, const GridOperator &by, const QString &title, int operationId, int flag,
                       const QString &path = {});

// Writes the grid, every row of it as shown, into a workbook of as many
// sheets as it takes (WorkbookWriter.h); an empty or missing grid writes
// nothing and says nothing.
class TDBGridEhToExcel {
public:
    DataGrid *DBGridEh = nullptr;
    bool ShowProgress = true;     // the small progress window, with "取消", during the export
    bool ShowOpenExcel = true;    // open the written file afterwards
    QString TitleName;            // sheet name and title cell; loses "[" and "]"
    QString FileName;             // asked of the operator when empty

    // False when nothing was written (nothing to export, cancelled, failed).
    bool ExportToExcel();
};

// The save dialog's file type, worded as the program's other file filters.
QString ExcelFileFilter();

} // namespace dc
