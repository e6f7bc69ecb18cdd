#pragma once

#include "deposit/printing/RePrintPopVoucherQueries.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace dc {
class DataGrid;
class TDictionaryExEdit;
}

namespace dc::deposit {

// "补打支取单": past take-out events and transfers to stock, the goods of
// the chosen one, and its take-out voucher printed again as a re-print.
class Tfrm_RePrintPopVoucher : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_RePrintPopVoucher(QWidget *parent = nullptr);

    QDateEdit *DT_BeginDate = nullptr;
    QDateEdit *DT_EndDate = nullptr;
    QLineEdit *edt_VoucherCode = nullptr;
    TDictionaryExEdit *gaedit_POPStaff = nullptr;
    TDictionaryExEdit *gaedit_POPServeMan = nullptr;
    QPushButton *btn_Search = nullptr;
    QPushButton *btn_ShowAll = nullptr;
    QPushButton *btn_RePrint = nullptr;
    QPushButton *btn_exit = nullptr;
    DataGrid *dbg_PopVoucherList = nullptr;   // over qry_PopVoucherList
    DataGrid *dbg_PopDetailList = nullptr;    // over qry_PopDetailList

    void btn_SearchClick();
    void btn_ShowAllClick();
    void btn_RePrintClick();
    RePrintPopFilter filter() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showGoodsOfCurrentEvent();

    bool m_searchedOnShow = false;
};

} // namespace dc::deposit
