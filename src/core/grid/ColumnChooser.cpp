/*
 * Implements the column chooser dialog for a DataGrid and the pop-up handler that opens it. The
 * tree holds one checkable node per grid column, in column order, under a tri-state root, and each
 * node is ticked when its column is visible. Saving counts the ticked nodes and refuses when none
 * is ticked; otherwise it sets each column's visibility from the node with the same index. Closing
 * with the exit button rejects the dialog and leaves the grid untouched. ShowGridTitleSelect
 * checks the right before it builds the dialog over the grid's window.
 */
#include "core/grid/ColumnChooser.h"

#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dc {

TFRm_DBGridEhTitleSelect::TFRm_DBGridEhTitleSelect(DataGrid *grid, QWidget *parent)
    : QDialog(parent)
    , TV_Popedom(new QTreeWidget(this))
    , btnSave(new QPushButton(QStringLiteral("保存"), this))
    , Btn_DeptClose(new QPushButton(QStringLiteral("退出[Esc]"), this))
    , m_grid(grid)
{
    setWindowTitle(QStringLiteral("列选择"));
    setFixedSize(291, 492);
    QFont treeFont(QStringLiteral("宋体"));
    treeFont.setPixelSize(14);
    TV_Popedom->setFont(treeFont);
    TV_Popedom->setHeaderHidden(true);

    auto *root = new QTreeWidgetItem(TV_Popedom, {QStringLiteral("全部")});
    // ItemIsAutoTristate makes the root follow its children, so ticking or unticking 全部 ticks or
    // unticks every column at once, and a mix shows as partly ticked.
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    for (const GridColumn &c : grid->columns()) {
        auto *node = new QTreeWidgetItem(root, {c.title});
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, c.visible ? Qt::Checked : Qt::Unchecked);
    }
    root->setExpanded(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(Btn_DeptClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TV_Popedom);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TFRm_DBGridEhTitleSelect::save);
    connect(Btn_DeptClose, &QPushButton::clicked, this, &QDialog::reject);
}

QTreeWidgetItem *TFRm_DBGridEhTitleSelect::rootNode() const
{
    return TV_Popedom->topLevelItem(0);
}

void TFRm_DBGridEhTitleSelect::save()
{
    QTreeWidgetItem *root = rootNode();
    int ticked = 0;
    // Only fully ticked nodes count; the root's own state is not looked at.
    for (int i = 0; i < root->childCount(); ++i)
        ticked += root->child(i)->checkState(0) == Qt::Checked ? 1 : 0;
    if (ticked < 1) {
        ShowMsg(QStringLiteral("不显示的标题不可以少于1个"), 1);
        return;
    }
    // Node i stands for column i because the nodes were made in column order; the loop stops at
    // whichever of the two counts is smaller.
    for (int i = 0; i < root->childCount() && i < m_grid->columnCount(); ++i)
        m_grid->setColumnVisible(i, root->child(i)->checkState(0) == Qt::Checked);
    accept();
}

void ShowGridTitleSelect(DataGrid *grid, bool mayChooseColumns)
{
    if (!mayChooseColumns) {
        ShowMsg(QStringLiteral("对不起，您没有设置标题栏的权限！"), 1);
        return;
    }
    // The dialog is modal on the grid's window and lives only for this call.
    TFRm_DBGridEhTitleSelect chooser(grid, grid->window());
    chooser.exec();
}

} // namespace dc
