#pragma once

#include "core/services/PaymentService.h"
#include "rooms/payments/NetPayGateway.h"
#include "rooms/payments/UnknownOrderRequery.h"

#include <QSqlDatabase>

#include <functional>
#include <memory>

namespace dc::rooms {

// Online payments as the rooms subsystem provides them to the card sale:
// the hand-over rows on the given connection and the member service over
// the gateway. The payment dialog comes from the payment windows.
class RoomsPaymentService : public services::PaymentService {
public:
    using NetPayDialog = std::function<void(const services::NetPayRequest &, int platform, int useKind)>;

    RoomsPaymentService(NetPayGateway &gateway, std::function<QSqlDatabase()> connection);

    // The payment dialog; until one is set, online payment says it is not set up.
    void setNetPayDialog(NetPayDialog dialog) { m_dialog = std::move(dialog); }
    NetPayGateway &gateway() { return m_gateway; }

    void ShowNetPayDialog(const services::NetPayRequest &request, int platform, int useKind) override;
    void DeleteTempAlipayInfo(const QString &machineIp, int platform, int useKind) override;
    services::TempNetPay GetTempAlipayPay(const QString &machineIp, int platform, int useKind) override;
    int BuyCardPresent(QString &reply) override;
    QString GetNetpayQrCode(const QString &cardNumber) override;
    // One round at a time: a round still under way is not started again.
    void RequeryUnknownOrders() override;

private:
    NetPayGateway &m_gateway;
    std::function<QSqlDatabase()> m_connection;
    NetPayDialog m_dialog;
    std::unique_ptr<UnknownOrderRequery> m_requery;
};

// Seconds a gateway call may take: Oravel.ini [netpayType] TimeOut, default 30.
int netPayTimeOutSeconds(const QString &iniPath);
// Hours an order of unknown outcome is asked about by itself:
// Oravel.ini [netpayType] OrderLifetimeHours, default db::kDefaultOrderLifetimeHours.
int netPayOrderLifetimeHours(const QString &iniPath);

// Creates the program's gateway client and payment service on the shared
// connection and installs it, with the order lifetime of the configuration;
// returns it so the payment windows can add their dialog.
RoomsPaymentService &installPaymentService();

} // namespace dc::rooms
