#pragma once

#include <QDialog>

class QPushButton;

namespace dc {
class DataGrid;
class TComboBoxCode;
} // namespace dc

namespace dc::deposit {

// "历史寄存数据补录库存": lists the deposits not yet booked into stock that
// still hold goods, with the lines of the current one, and books them all
// into the chosen storage unit in one step.
class Tfrm_OldConsignationToStorage : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_OldConsignationToStorage(QWidget *parent = nullptr);

    DataGrid *dbg_Master = nullptr;
    DataGrid *dbg_Detail = nullptr;
    TComboBoxCode *cb_StorageUnit = nullptr;
    QPushButton *btn_save = nullptr;
    QPushButton *btn_close = nullptr;

    void btn_saveClick();

private:
    void showLinesOfCurrentDeposit();
};

} // namespace dc::deposit
