#include "core/controls/GridPrintPreview.h"

#include "core/MessageBox.h"
#include "database/engine/ServerClock.h"
#include "core/controls/GridPreviewWindow.h"
#include "core/controls/WindowFit.h"
#include "core/grid/BackgroundWork.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridPrinting.h"
#include "core/grid/GridSnapshot.h"
#include "core/grid/LongRead.h"

#include <QPointer>
#include <QPrinter>

namespace dc {

void PrintGrid(DataGrid *grid, const GridOperator &by, const QString &title, const QString &condition)
{
    if (!by.mayPrint) {
        ShowMsg(QStringLiteral("您没有打印报表的权限。"), 1);
        return;
    }
    // Every row of the list, not only those read so far; a cancelled read
    // prints nothing, nor does a read whose window went meanwhile.
    const QPointer<DataGrid> alive = grid;
    const bool shown = grid->window()->isVisible();
    const auto gone = [&] { return !alive || (shown && !grid->window()->isVisible()); };
    if (!grid->readWholeListFor(QStringLiteral("打印")) || gone())
        return;
    const std::shared_ptr<const GridSnapshot> rows = grid->snapshot();
    // The footers sum every row, away from the GUI thread.
    if (rows->footerRowCount() > 0
        && RunBackgroundWork(grid, QStringLiteral("正在准备打印，请稍候......"), kLongReadProgressAfterMs,
                             [&rows](BackgroundJob &) { rows->footerText(0, 0); })
               == WorkEnd::Cancelled)
        return;
    const QString footerLine = PrintFooterLine(db::serverNow(), by.staffName);
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    ChoosePageOrientation(*rows, printer.get());
    const int pages = GridPages(rows, *printer, title, condition, footerLine).count();
    if (pages > kAskAbovePages
        && ShowMsg(QStringLiteral("要打印的列表共 %1 页，是否继续？").arg(pages), 2) != mrYes)
        return;
    if (gone())
        return;
    const QPointer<GridPreviewWindow> preview
        = new GridPreviewWindow(rows, printer, title, condition, footerLine, grid->window());
    MaximizeForm(preview); // its whole tool bar shows
    preview->exec();
    delete preview;
}

} // namespace dc
