#include "deposit/QueryWindowParts.h"

#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace dc::deposit {

TDictionaryExEdit *NewStaffLookup(const QString &condition)
{
    auto *edit = new TDictionaryExEdit;
    edit->setMinimumWidth(100);
    edit->SQL = QStringLiteral("select StaffID,StaffCode,StaffName,StaffSpellCode,sex,PaperType,PaperNumber,StaffCard "
                               "from BL_V_StaffInfo")
                + condition;
    edit->Columns = {{QStringLiteral("StaffName"), QStringLiteral("员工姓名"), 80},
                     {QStringLiteral("StaffCode"), QStringLiteral("员工编号"), 70},
                     {QStringLiteral("StaffSpellCode"), QStringLiteral("简拼"), 70}};
    edit->setIndexFieldName(QStringLiteral("STAFFSPELLCODE"));
    edit->ValueFieldName = QStringLiteral("STAFFID");
    return edit;
}

DataGrid *NewReadOnlyGrid(const QString &name, const QList<GridColumn> &columns)
{
    auto *grid = new DataGrid;
    grid->setObjectName(name);
    grid->setColumns(columns);
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->view()->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QLabel *NewRedLabel(const QString &text)
{
    auto *l = new QLabel(text);
    l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

} // namespace dc::deposit
