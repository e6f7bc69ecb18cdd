/*
 * Base dialog for the period reports. A subclass builds its grid, passes it to layOut and
 * implements query. The first non-spontaneous show runs query under the database guard and then
 * restores the grid's saved layout, and the destructor saves that layout under the object name.
 * The search dialog edits the period fields through pointers, and they are put back when the query
 * that follows is cancelled. Print and export use the grid, the title and the caption text.
 */
#include "deposit/reports/PeriodReportWindow.h"

#include "core/settings/BusinessDay.h"
#include "core/controls/StatPeriodLabel.h"
#include "core/failures/DatabaseGuard.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/login/Rights.h"
#include "deposit/reports/ReportWindowParts.h"
#include "deposit/reports/TForm_Search.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dc::deposit {

PeriodReportWindow::PeriodReportWindow(const QString &name, const QString &title, int right, QWidget *parent)
    : QDialog(parent), m_title(title), m_right(right)
{
    // The object name keys the saved grid layout and names the database guard.
    setObjectName(name);
    setWindowTitle(title);
    pnlShowMonthTime = new QLabel;
    QFont bold = pnlShowMonthTime->font();
    bold.setBold(true);
    pnlShowMonthTime->setFont(bold);
    btn_Print = new QPushButton(QStringLiteral("打印报表"));
    btn_Exit = new QPushButton(QStringLiteral("退出"));
    btn_Refresh = new QPushButton(QStringLiteral("刷新"));
    Btn_ExportExcel = new QPushButton(QStringLiteral("导出Excel"));
    btnMonthQuery = new QPushButton(QStringLiteral("查询条件"));
    connect(btn_Print, &QPushButton::clicked, this, &PeriodReportWindow::btn_PrintClick);
    connect(Btn_ExportExcel, &QPushButton::clicked, this, &PeriodReportWindow::Btn_ExportExcelClick);
    connect(btnMonthQuery, &QPushButton::clicked, this, GuardedSlot(this, &PeriodReportWindow::btnMonthQueryClick, name));
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
}

PeriodReportWindow::~PeriodReportWindow()
{
    // Saved only when layOut has supplied a grid.
    if (m_grid)
        SaveGridLayout(m_grid, objectName());
}

// Sets m_grid, which show, print, export and the destructor rely on, and installs the dialog's
// layout, so it is meant to run before the first show.
void PeriodReportWindow::layOut(DataGrid *grid, QHBoxLayout *extra)
{
    m_grid = grid;
    auto *top = new QHBoxLayout;
    top->addWidget(pnlShowMonthTime);
    top->addStretch();
    if (extra)
        top->addLayout(extra);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnMonthQuery, btn_Refresh, btn_Print, Btn_ExportExcel, btn_Exit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
}

void PeriodReportWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown limits the automatic query to the first show; later and spontaneous shows leave the
    // rows as they are.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    GuardDatabase(objectName(), [this] { query(); });
    RestoreGridLayout(this, m_grid);
}

void PeriodReportWindow::writeCaption()
{
    FormatStatPeriodCaption(pnlShowMonthTime, PeriodKind, PeriodBegin, PeriodEnd);
}

void PeriodReportWindow::btnMonthQueryClick()
{
    // Copies taken before the search dialog can change the period fields through their pointers.
    const int kind = PeriodKind;
    const QString begin = PeriodBegin;
    const QString end = PeriodEnd;
    // A cancelled report stays over the period its caption names.
    if (ShowDateSearch(m_title, &PeriodKind, &PeriodBegin, &PeriodEnd) && !query()) {
        PeriodKind = kind;
        PeriodBegin = begin;
        PeriodEnd = end;
    }
}

void PeriodReportWindow::btn_PrintClick()
{
    // Passes the caption's current text, so the printout names the period shown above the grid.
    PrintReportGrid(m_grid, m_title, pnlShowMonthTime->text());
}

void PeriodReportWindow::Btn_ExportExcelClick()
{
    ExportGridToExcel(m_grid, LoggedInGridOperator(), m_title, m_right, 0);
}

} // namespace dc::deposit
