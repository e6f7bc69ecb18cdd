#pragma once

#include "deposit/online/OnlineConfirmation.h"
#include "deposit/online/OnlineRegisterQueries.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace dc {
class DataGrid;
class TDictionaryExEdit;
} // namespace dc

namespace dc::deposit {

// "查询" (在线寄存确认): the online deposit orders and their lines; a pending
// one is confirmed in the registration window in online mode, or cancelled.
class TFrm_OnlineRegister : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_OnlineRegister(QWidget *parent = nullptr);

    // The cabinet proposed for confirmations (the board's selection).
    QString DefaultCabinetID;
    QString DefaultCabinetName;
    // Shows the board what a confirmation saved.
    std::function<void()> refreshBoard;

    QLineEdit *edt_Voucher = nullptr;
    QLineEdit *edt_ClientName = nullptr;
    QLineEdit *edt_CustomerID = nullptr;
    QLineEdit *edt_ClientTelephone = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QDateEdit *dtp_ConsignBeginDate = nullptr;
    QTimeEdit *dtp_ConsignBeginTime = nullptr;
    QDateEdit *dtp_ConsignEndDate = nullptr;
    QTimeEdit *dtp_ConsignEndTime = nullptr;
    TDictionaryExEdit *gaedit_Staff = nullptr;
    TDictionaryExEdit *gaedit_ServeMan = nullptr;
    TDictionaryExEdit *edtSalesManager = nullptr;
    QPushButton *btn_Search = nullptr;
    QPushButton *btn_ShowAll = nullptr;
    QPushButton *btn_Edit = nullptr;
    QPushButton *btn_Del = nullptr;
    DataGrid *dbg_Voucher = nullptr;
    DataGrid *dbg_VoucherList = nullptr;

    // How the confirmation window runs; tests drive it themselves.
    void setConfirmationRunner(RunConfirmation run) { m_runConfirmation = std::move(run); }

    void btn_SearchClick();
    void btn_ShowAllClick();
    void btn_EditClick();
    void btn_DelClick();
    void resetFilters();
    OnlineOrderFilter filter() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildLayout();
    void open(DataGrid *grid, const BoundSql &sql);
    void showLinesOfCurrentOrder();
    // The current row when it is a pending deposit order; -1 otherwise,
    // after telling the operator when the order is no longer pending.
    int pendingOrderRow() const;

    RunConfirmation m_runConfirmation;
};

} // namespace dc::deposit
