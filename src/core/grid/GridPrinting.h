#pragma once

#include "core/grid/GridFilter.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

class QPrinter;

namespace dc {

class DataGrid;

// The list of a report window on the printing form: the statement its grid
// was loaded from, and the filter the operator set on the grid.
void PrintQueryList(const QString &sql, const QVariantList &args, const GridFilter &filter, const QString &condition,
                    const QString &info);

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
