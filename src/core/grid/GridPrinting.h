#pragma once

#include <QDateTime>
#include <QString>

class QPrinter;

namespace dc {

class DataGrid;

// The print button of every report window: refuses a staff member without
// the print flag (StaffPrintReport), else opens the print preview of the
// grid, from which the operator picks a printer of the workstation and prints.
void PrintGrid(DataGrid *grid, const QString &title, const QString &condition);

// "打单时间:2026-03-01 09:30   打单人:<name>  审核人:________"
QString PrintFooterLine(const QDateTime &now, const QString &staffName);

// The grid on paper: the title centred on top, the condition text under it
// on the left, the title rows (repeated on every page, each title wrapped
// whole into its cell), the rows as shown, the footer rows after the last
// row, and the footer line at the foot of every page. A grid wider than the
// page is printed smaller to fit, down to a size still readable; what is
// still too wide continues on further pages, the first column repeated.
class GridPrintJob {
public:
    GridPrintJob(const DataGrid &grid, QString title, QString condition, QString footerLine);
    // Portrait when the grid's columns fit across it, else landscape.
    void choosePageOrientation(QPrinter *printer) const;
    void render(QPrinter *printer) const;

private:
    const DataGrid &m_grid;
    QString m_title;
    QString m_condition;
    QString m_footerLine;
};

} // namespace dc
