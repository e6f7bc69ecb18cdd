#include "core/controls/GridPrintPreview.h"

#include "core/MessageBox.h"
#include "database/engine/ServerClock.h"
#include "core/controls/WindowFit.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridPrinting.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace dc {

void PrintGrid(DataGrid *grid, const GridOperator &by, const QString &title, const QString &condition)
{
    if (!by.mayPrint) {
        ShowMsg(QStringLiteral("您没有打印报表的权限。"), 1);
        return;
    }
    // Every row of the list, not only those read so far; a cancelled read
    // prints nothing.
    if (!grid->readWholeListFor(QStringLiteral("打印")))
        return;
    const GridPrintJob job(*grid, title, condition, PrintFooterLine(db::serverNow(), by.staffName));
    QPrinter printer(QPrinter::HighResolution);
    job.choosePageOrientation(&printer);
    QPrintPreviewDialog preview(&printer, grid->window());
    preview.setWindowTitle(title);
    MaximizeForm(&preview); // its whole tool bar shows
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&job](QPrinter *target) { job.render(target); });
    preview.exec();
}

} // namespace dc
