#pragma once

#include "database/rooms/payments/PaymentOrders.h"
#include "rooms/payments/NetPayOrderService.h"
#include "rooms/payments/OrderHold.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace dc::rooms {

class TFrm_AlipayInfo;

// Leaving an order whose outcome is unknown: asked first, and told that the
// order is checked again until its outcome is known.
inline const QString kLeaveUnknown =
    QStringLiteral("该订单的支付结果尚未确认，退出后系统会继续查询该订单直到确认。是否退出？");
inline const QString kCheckedAgain = QStringLiteral("该订单的支付结果尚未确认，系统会继续查询该订单直到确认。");

// "网络支付": takes one online payment for a caller (QR pre-order, barcode
// pay, app-brand quick pay), or, for the payment list, queries or refunds
// one order. Every platform call runs asynchronously; while one is under
// way every button of the dialog is off, so nothing is sent twice.
class TFrm_NetPayMan : public QDialog {
    Q_OBJECT
public:
    enum FormMode { ModeRefund = 2, ModeQuery = 3, ModePayment = 4 };
    // Idle: the operator may act; Calling: a platform call is under way;
    // Polling: the query page waits for the next poll.
    enum class State { Idle, Calling, Polling };

    TFrm_NetPayMan(NetPayGateway &gateway, const QSqlDatabase &db, int platform, int formMode, int useKind,
                   QWidget *parent = nullptr);

    // Takes the caller's request for the form mode: order numbers, pages.
    void SetupPayment(const TAlipay_DealSet &request);

    NetPayOrderService &service() { return m_service; }
    const TAlipay_DealSet &request() const { return m_service.request(); }
    State state() const { return m_state; }
    int pollCount() const { return m_pollCount; }
    int checkOutType() const { return m_checkOutType; }

    // How the payment list opened by "已支付帐单" is run; tests drive it.
    std::function<int(TFrm_AlipayInfo &)> runPaidBills;

    QTabWidget *PageControl = nullptr;
    QWidget *TS_PreOrder = nullptr;
    QWidget *TS_Barcode = nullptr;
    QWidget *TS_Query = nullptr;
    QWidget *TS_Refund = nullptr;
    QWidget *TS_QuickPay = nullptr;
    QLineEdit *Edt_PreDealPayNO = nullptr;
    QLineEdit *Edt_PreSubject = nullptr;
    QLineEdit *Edt_PreMoney = nullptr;
    QLabel *Lbl_PreTip = nullptr;
    QLabel *Img_QRCode = nullptr;
    QPushButton *Btn_PreCreate = nullptr;
    QLineEdit *Edt_BarDealPayNO = nullptr;
    QLineEdit *Edt_BarSubject = nullptr;
    QLineEdit *Edt_BarMoney = nullptr;
    QLabel *Lbl_BarCode = nullptr;
    QLineEdit *Edt_BuyerID = nullptr;
    QLabel *Lbl_BarTip = nullptr;
    QPushButton *Btn_BarPay = nullptr;
    QPushButton *Btn_PaidBills = nullptr;
    QLineEdit *Edt_QueryDealPayNO = nullptr;
    QLabel *Lbl_QueryStatus = nullptr;
    QLabel *Lbl_QueryNotice = nullptr;
    QPushButton *Btn_Query = nullptr;
    QLineEdit *Edt_RefundOldDealPayNO = nullptr;
    QLineEdit *Edt_RefundDealPayNO = nullptr;
    QLineEdit *Edt_RefundMoney = nullptr;
    QPushButton *Btn_Refund = nullptr;
    QLineEdit *Edt_QuickDealPayNO = nullptr;
    QLineEdit *Edt_QuickMoney = nullptr;
    QLineEdit *Edt_QuickCode = nullptr;
    QLabel *Lbl_QuickTip = nullptr;
    QPushButton *Btn_QuickPay = nullptr;
    QTimer Tmr_Alipayquery;

    void Btn_PreCreateClick();
    void Btn_BarPayClick();
    void Btn_QuickPayClick();
    void Btn_PaidBillsClick();
    void Btn_QueryClick();
    void Btn_RefundClick();
    void Tmr_AlipayqueryTimer();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    QWidget *buildPreOrderPage();
    QWidget *buildBarcodePage();
    QWidget *buildQueryPage();
    QWidget *buildRefundPage();
    QWidget *buildQuickPayPage();
    QPushButton *exitButton();
    // Leaves with `result` ("退出" and the title bar Cancel, Esc No), never
    // dropping the order on the page: the database and, while it is still
    // unpaid there, the platform are asked first; a paid order is handed
    // over (closes with OK) as the poll would; one whose outcome is still
    // unknown is left only when the operator says so (or just said so to
    // the poll's question, `asked`).
    void leave(int result, bool asked = false);
    // Leaves an order whose outcome is unknown, asking first unless the
    // operator was just asked; false when the operator stays.
    bool leaveUnknown(int result, bool asked);
    void showOnly(const QList<QWidget *> &pages, QWidget *current);
    void setState(State state);
    void focusField(int field);
    // The order number and fixed values on every payment page.
    void showOrderNumber();
    void renewDealPayNO();
    // After a request was sent: the query page, polling every 5 seconds
    // from a poll count of 0.
    void startWaiting();
    void startPolling(int intervalMs);
    void showStatus();
    // Records the paid order and closes with OK. Taking a payment, whoever
    // recorded it first: false (and stays) when it can no longer be handed over.
    bool confirmAndClose();
    void quickPayFound(bool paid, std::optional<db::QbPayRecord> earlier);

    NetPayGateway &m_gateway;
    NetPayOrderService m_service;
    OrderHold m_hold;
    QSqlDatabase m_db;
    int m_platform;
    int m_formMode;
    int m_useKind;
    int m_checkOutType = 0;
    int m_pollCount = 0;
    bool m_confirmedHere = false;   // this dialog confirmed the payment and printed its receipt
    State m_state = State::Idle;
};

} // namespace dc::rooms
