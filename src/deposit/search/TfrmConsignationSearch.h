#pragma once

#include "deposit/search/ConsignationSearchQueries.h"
#include "deposit/search/SearchPeriodPickers.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace dc {
class DataGrid;
class TComboBoxCode;
class TDictionaryExEdit;
} // namespace dc

namespace dc::deposit {

// "查询": the deposit vouchers with the lines of the one under the cursor,
// and the deposit lines and movements across vouchers, each page with its
// filter panel. It changes nothing in the deposit tables; from the voucher
// page a voucher is re-printed or written to a deposit card.
class TfrmConsignationSearch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsignationSearch(QWidget *parent = nullptr);

    QTabWidget *suiPageControl1 = nullptr;

    // Voucher page.
    QLineEdit *edt_Voucher = nullptr;
    QLineEdit *edt_CustomerID = nullptr;
    QLineEdit *edt_ClientName = nullptr;
    QLineEdit *edt_ClientTelephone = nullptr;
    TDictionaryExEdit *gaedit_Staff = nullptr;
    TDictionaryExEdit *gaedit_ServeMan = nullptr;
    TDictionaryExEdit *edtSalesManager = nullptr;
    SearchPeriodPickers consignTime;      // CheckBox1
    TComboBoxCode *cbb_ConsignStorage = nullptr;
    QComboBox *cb_OrderType = nullptr;
    TDictionaryExEdit *gaedit_POPStaff = nullptr;
    TDictionaryExEdit *gaedit_POPServeMan = nullptr;
    SearchPeriodPickers popTime;          // CheckBox2
    QComboBox *cb_PopType1 = nullptr;
    QPushButton *btn_Search = nullptr;
    QPushButton *btn_ShowAll = nullptr;
    QPushButton *btn_PrintVoucher = nullptr;
    QPushButton *Btn_SetCard = nullptr;
    DataGrid *dbg_Voucher = nullptr;
    QAction *voucherPrintItem = nullptr;  // "寄存单打印"
    DataGrid *dbg_VoucherList = nullptr;

    // Goods page.
    QLineEdit *edt_WineMaterial = nullptr;
    QLineEdit *edt_WM_ClientName = nullptr;
    QLineEdit *edt_ClientTelephoneb = nullptr;
    TDictionaryExEdit *gaedit_WM_Staff = nullptr;
    TDictionaryExEdit *gaedit_WM_ServeMan = nullptr;
    TDictionaryExEdit *edtSalesManager_WM = nullptr;
    TDictionaryExEdit *gaedit_WM_POPStaff = nullptr;
    TDictionaryExEdit *gaedit_WM_POPServeMan = nullptr;
    QComboBox *cb_WM_Sign = nullptr;
    SearchPeriodPickers goodsConsignTime; // CheckBox3
    SearchPeriodPickers goodsPopTime;     // CheckBox4
    TComboBoxCode *cbb_ConsignStorage2 = nullptr;
    TComboBoxCode *cbb_ToStorage = nullptr;
    QComboBox *cb_OrderType1 = nullptr;
    QComboBox *cb_PopType = nullptr;
    QPushButton *btn_WM_Search = nullptr;
    QPushButton *btn_WM_ShowAll = nullptr;
    QPushButton *btn_WM_PrintVoucher = nullptr;
    QPushButton *btn_ExportExcel = nullptr;
    QPushButton *btn_Close = nullptr;
    DataGrid *dbg_WineMaterial = nullptr;

    // Rows read at a time into the voucher and goods lists: an unfiltered
    // search of a big venue is never held in memory at once.
    int batchRows = 2000;

    VoucherSearchFilter voucherFilter() const;
    GoodsSearchFilter goodsFilter() const;
    // The goods list's print header: the ticked periods, one a line.
    QString goodsPrintCondition() const;

    void btn_SearchClick();
    void btn_ShowAllClick();
    void btn_PrintVoucherClick();
    void Btn_SetCardClick();
    void btn_WM_SearchClick();
    void btn_WM_ShowAllClick();
    void btn_WM_PrintVoucherClick();
    void btn_ExportExcelClick();
    void resetFilters();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void buildVoucherPage(QWidget *page);
    void buildGoodsPage(QWidget *page);
    void pageChanged(int index);
    // False when the operator cancelled the read: the lists stay as they were.
    bool showVouchers(const GridBatchQuery &query);
    void showLinesOfCurrentVoucher();
    void openGrid(DataGrid *grid, const BoundSql &sql);
    void readCardParameters();
    // The voucher number under the cursor; empty when the list is empty.
    QString currentVoucher() const;

    int m_staffCardSort = -99;
    int m_userCardSort = 0;
};

} // namespace dc::deposit
