/*
 * Shared wiring of the settings window's catalogue pages: a row of edit buttons tied to the page's
 * actions, the switch between browsing and editing, and the delete confirmation.
 */
#include "deposit/cabinets/CatalogueEditPage.h"

#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "deposit/takeout/TakeOutWidgets.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace dc::deposit {

EditPageButtons addEditButtons(QWidget *page, QBoxLayout *root, DataGrid *grid, const EditPageActions &actions,
                               QPushButton *leading)
{
    auto *buttons = new QHBoxLayout;
    EditPageButtons b;
    b.add = button(QStringLiteral("新增[F1]"), page);
    b.modify = button(QStringLiteral("修改[F2]"), page);
    b.remove = button(QStringLiteral("删除[F3]"), page);
    b.save = button(QStringLiteral("保存[F4]"), page);
    b.cancel = button(QStringLiteral("取消[Esc]"), page);
    // Cancel and exit both show Esc. Only cancel is connected here, so what exit does is left to
    // the page.
    b.exit = button(QStringLiteral("退出[Esc]"), page);
    if (leading)
        buttons->addWidget(leading);
    buttons->addStretch();
    for (QPushButton *each : {b.add, b.modify, b.remove, b.save, b.cancel, b.exit})
        buttons->addWidget(each);
    root->addLayout(buttons);

    // Each connection takes the page as its context, so it ends when the page is destroyed.
    QObject::connect(grid, &DataGrid::currentRowChanged, page, actions.rowChanged);
    if (actions.modifyOnDoubleClick) {
        // A double click acts only through the modify button. It is ignored on an empty grid or
        // while modify is disabled.
        QObject::connect(grid->view(), &QTableView::doubleClicked, page, [grid, modify = b.modify] {
            if (!grid->isEmpty() && modify->isEnabled())
                modify->click();
        });
    }
    QObject::connect(b.add, &QPushButton::clicked, page, actions.add);
    QObject::connect(b.modify, &QPushButton::clicked, page, actions.modify);
    QObject::connect(b.remove, &QPushButton::clicked, page, actions.remove);
    QObject::connect(b.save, &QPushButton::clicked, page, actions.save);
    QObject::connect(b.cancel, &QPushButton::clicked, page, actions.cancel);
    return b;
}

void setEditing(bool editing, std::initializer_list<QWidget *> browsing, std::initializer_list<QWidget *> editingOnly)
{
    for (QWidget *w : browsing)
        w->setEnabled(!editing);
    for (QWidget *w : editingOnly)
        w->setEnabled(editing);
}

bool confirmDelete(const QString &what, const QString &name)
{
    // Only a Yes answer confirms. Any other result counts as no.
    return ShowMsg(QStringLiteral("是否确定要删除") + what + QStringLiteral("【") + name + QStringLiteral("】?"), 2) == mrYes;
}

} // namespace dc::deposit
