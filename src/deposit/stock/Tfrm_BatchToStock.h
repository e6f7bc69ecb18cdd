#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dc {
class DataGrid;
class TComboBoxCode;
class TDictionaryExEdit;
} // namespace dc

namespace dc::deposit {

// "批量转入库": lists deposit vouchers, ticks them into the workstation's
// picks and transfers every picked line into one storage unit at once.
class Tfrm_BatchToStock : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_BatchToStock(QWidget *parent = nullptr);

    // Shows the board what a transfer moved out of its boxes.
    std::function<void()> refreshBoard;

    QDateEdit *dtp_BeginDate = nullptr;
    QDateEdit *dtp_EndDate = nullptr;
    TComboBoxCode *cbb_State = nullptr;
    QLineEdit *edt_Voucher = nullptr;
    QPushButton *btn_Qry = nullptr;
    QTableWidget *dbg_Master = nullptr;   // the voucher list, ticks in the first column
    QCheckBox *cb_AllSelect = nullptr;
    DataGrid *dbg_Detail = nullptr;        // the picked lines
    TComboBoxCode *cb_StorageUnit = nullptr;
    TDictionaryExEdit *edt_Operator = nullptr;
    TDictionaryExEdit *edt_ServerMan = nullptr;
    QLineEdit *edt_remark = nullptr;
    QPushButton *btn_ToStock = nullptr;
    QPushButton *btn_Exit = nullptr;

    void btn_QryClick();
    void cb_AllSelectClick();
    void btn_ToStockClick();
    // Ticks or clears the voucher of `row`, as a click on its tick does.
    void setTicked(int row, bool ticked);

private:
    void openVoucherList();
    void onTickChanged(int row, int column);
    bool savePick(int dealSign, int consignationId, const QString &list);
    void reloadPicks();

    bool m_filling = false;
};

} // namespace dc::deposit
