#pragma once

#include "database/engine/Fixed2.h"
#include "rooms/payments/NetPayGateway.h"
#include "rooms/payments/NetPayRecords.h"
#include "rooms/payments/UnknownOrderRequery.h"

#include <QDialog>
#include <QPointer>
#include <QSqlDatabase>

#include <functional>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace dc {
class DataGrid;
class TComboBoxCode;
class TDictionaryExEdit;
} // namespace dc

namespace dc::rooms {

class TFrm_NetPayMan;

// "网络支付明细": the online payment records; the operator queries, refunds
// and reprints them, and in choose mode picks an order the guest already
// paid. On opening every order of this workstation whose outcome is unknown
// is asked about again, so that orders paid meanwhile show as paid.
class TFrm_AlipayInfo : public QDialog {
    Q_OBJECT
public:
    TFrm_AlipayInfo(NetPayGateway &gateway, const QSqlDatabase &db, QWidget *parent = nullptr);
    ~TFrm_AlipayInfo() override;

    int ChooseMode = 0;   // 1: a paid order is chosen by double click
    int Platform = 0;

    // The order chosen in choose mode (after OK).
    struct ChosenRow {
        int alipayInfoId = 0;
        Fixed2 dealPayMoney;
        QString dealPayNo;
    };
    const std::optional<ChosenRow> &chosenRow() const { return m_chosen; }

    // How the payment dialog opened for a refund or a query is run; tests drive it.
    std::function<int(TFrm_NetPayMan &)> runPayDialog;

    // The re-query on opening is under way.
    bool requerying() const { return m_requery != nullptr; }

    QDateEdit *dtp_BeginDate = nullptr;
    QTimeEdit *dtp_BeginTime = nullptr;
    QDateEdit *dtp_EndDate = nullptr;
    QTimeEdit *dtp_EndTime = nullptr;
    TDictionaryExEdit *gaedit_Staff = nullptr;
    TComboBoxCode *cmb_PayStatus = nullptr;
    QLineEdit *edt_DealPayNO = nullptr;
    TComboBoxCode *cmb_PayType = nullptr;
    QPushButton *btn_Search = nullptr;
    QLabel *lbl_Tip = nullptr;
    DataGrid *dbg_AlipayInfo = nullptr;
    QPushButton *btn_Print = nullptr;
    QPushButton *btn_Excel = nullptr;
    QPushButton *btn_Refund = nullptr;
    QPushButton *btn_Query = nullptr;
    QPushButton *btn_RePrint = nullptr;
    QPushButton *btn_Exit = nullptr;

    void LoadPaymentList();
    void RequeryUnknown();
    bool HasRefundRight() const;
    void btn_RefundClick();
    void btn_QueryClick();
    void btn_RePrintClick();
    void btn_PrintClick();
    void btn_ExcelClick();
    void chooseCurrentRow();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void createFilterFields();
    void createPaymentGrid();
    void buildLayout();
    void rowChanged();
    QVariant current(const QString &field) const;
    int runDialog(int formMode, int platform, const TAlipay_DealSet &request);

    NetPayGateway &m_gateway;
    QSqlDatabase m_db;
    std::optional<ChosenRow> m_chosen;
    QPointer<UnknownOrderRequery> m_requery;
};

} // namespace dc::rooms
