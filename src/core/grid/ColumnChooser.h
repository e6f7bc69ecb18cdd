#pragma once

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace dc {

class DataGrid;

// The column chooser "列选择": one ticked node per column of the grid under
// "全部"; saving shows the ticked columns and hides the others at once (the
// window writes the layout file when it closes). At least one column stays.
class TFRm_DBGridEhTitleSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFRm_DBGridEhTitleSelect(DataGrid *grid, QWidget *parent = nullptr);

    QTreeWidget *TV_Popedom;
    QPushButton *btnSave;
    QPushButton *Btn_DeptClose;

    QTreeWidgetItem *rootNode() const;

private:
    void save();

    DataGrid *m_grid;
};

// The grid's pop-up item "标题选择": opens the chooser when the staff member
// may choose columns (HoldsColumnChooserRight), else refuses with a message.
void ShowGridTitleSelect(DataGrid *grid, bool mayChooseColumns);

} // namespace dc
