/*
 * Small factories and one loader shared by the deposit query windows. Each factory returns a new
 * widget created without a parent, so the caller must put it in a layout or own it. OpenGrid fills
 * a grid from a bound statement and turns a database failure into an empty grid.
 */
#include "deposit/QueryWindowParts.h"

#include "core/failures/DatabaseGuard.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "deposit/takeout/TakeOutWidgets.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace dc::deposit {

TDictionaryExEdit *NewStaffLookup(bool salesManagers)
{
    auto *edit = new TDictionaryExEdit;
    edit->setMinimumWidth(100);
    setupStaffLookup(edit, acnRAZCharge(), salesManagers);
    return edit;
}

DataGrid *NewReadOnlyGrid(const QString &name, const QList<GridColumn> &columns)
{
    auto *grid = new DataGrid;
    grid->setObjectName(name);
    grid->setColumns(columns);
    // Editing is off and only one whole row can be selected, so the grid serves for picking a
    // single record.
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

QLabel *NewRedLabel(const QString &text)
{
    auto *l = new QLabel(text);
    l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

void OpenGrid(DataGrid *grid, const BoundSql &sql, const QString &source)
{
    // When the guarded load fails, the rows are cleared so the grid never shows rows from an
    // earlier load after a failed one.
    if (!GuardDatabaseQuietly(source, [&] { grid->loadQuery(sql.sql, sql.args); }))
        grid->setRows({}, {});
}

} // namespace dc::deposit
