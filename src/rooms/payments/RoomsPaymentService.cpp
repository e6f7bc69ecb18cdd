/*
 * Implements the rooms payment service over a gateway and a connection factory. Dialogs go to an
 * injected callback, or else to NoPaymentService. Temporary-record calls run guarded against the
 * database, and member-card calls go to the gateway. installPaymentService builds the single
 * instance once, reading the timeout and the order lifetime from the configuration file.
 */
#include "rooms/payments/RoomsPaymentService.h"

#include "platform/AppPaths.h"
#include "core/failures/DatabaseGuard.h"
#include "core/SqlRoutines.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "platform/IniFile.h"
#include "rooms/payments/HttpNetPayGateway.h"
#include "rooms/payments/MemberServiceRequests.h"

#include <QCoreApplication>

namespace dc::rooms {

RoomsPaymentService::RoomsPaymentService(NetPayGateway &gateway, std::function<QSqlDatabase()> connection)
    : m_gateway(gateway), m_connection(std::move(connection))
{
}

void RoomsPaymentService::ShowNetPayDialog(const services::NetPayRequest &request, int platform, int useKind)
{
    if (m_dialog)
        return m_dialog(request, platform, useKind);
    services::NoPaymentService().ShowNetPayDialog(request, platform, useKind);
}

void RoomsPaymentService::DeleteTempAlipayInfo(const QString &machineIp, int platform, int useKind)
{
    // The procedure takes platform codes shifted up by one, with kAllNetPayPlatforms passed as 0;
    // WeChat Pay (1), for example, is sent as 2.
    const int platformPlus1 = platform == services::kAllNetPayPlatforms ? 0 : platform + 1;
    GuardDatabase(QStringLiteral("DeleteTempAlipayInfo"),
                  [&] { db::DeleteTempAlipayInfo(m_connection(), machineIp, platformPlus1, useKind); });
}

services::TempNetPay RoomsPaymentService::GetTempAlipayPay(const QString &machineIp, int platform, int useKind)
{
    services::TempNetPay pay;
    // A negative platform returns the empty result without touching the database.
    if (platform < 0)
        return pay;
    GuardDatabase(QStringLiteral("GetTempAlipayPay"), [&] {
        // No matching row, or a guarded failure, leaves the default TempNetPay.
        if (const auto row = db::GetTempAlipayPay(m_connection(), machineIp, platform, useKind))
            pay = {row->dealPayMoney, row->alipayInfoId};
    });
    return pay;
}

int RoomsPaymentService::BuyCardPresent(QString &reply)
{
    QString error;
    // On failure the caller gets the error text in reply instead of the gateway's answer.
    if (rooms::BuyCardPresent(m_gateway, error, reply) == 0)
        return 0;
    reply = error;
    return -1;
}

QString RoomsPaymentService::GetNetpayQrCode(const QString &cardNumber)
{
    return rooms::GetNetpayQrCode(m_gateway, cardNumber);
}

void RoomsPaymentService::RequeryUnknownOrders()
{
    // Only one re-query runs at a time; a call while one runs does nothing.
    if (m_requery)
        return;
    m_requery = std::make_unique<UnknownOrderRequery>(m_gateway, m_connection());
    // When the round ends, the pointer gives up ownership and the object is deleted later through
    // the event loop, so it is not destroyed inside its own callback, and the next call can start
    // a new round.
    m_requery->start([this] { m_requery.release()->deleteLater(); });
}

namespace {
// A whole number above 0 of section [netpayType], else the default.
int positiveSetting(const QString &iniPath, const QString &key, int fallback)
{
    platform::IniFile ini(iniPath);
    ini.load();
    bool ok = false;
    const int value = ini.value(QStringLiteral("netpayType"), key).trimmed().toInt(&ok);
    // Non-numeric, zero or negative values fall back; TimeOut=0, for example, gives 30 seconds.
    return ok && value > 0 ? value : fallback;
}
} // namespace

int netPayTimeOutSeconds(const QString &iniPath)
{
    return positiveSetting(iniPath, QStringLiteral("TimeOut"), 30);
}

int netPayOrderLifetimeHours(const QString &iniPath)
{
    return positiveSetting(iniPath, QStringLiteral("OrderLifetimeHours"), db::kDefaultOrderLifetimeHours);
}

RoomsPaymentService &installPaymentService()
{
    // The client lives with the application object; the service only while it does.
    static RoomsPaymentService *service = [] {
        NetPayOrderLifetimeHours = netPayOrderLifetimeHours(AppPaths::configFile());
        auto *gateway = new HttpNetPayGateway(QbpayConfig, std::chrono::seconds(netPayTimeOutSeconds(AppPaths::configFile())),
                                              QCoreApplication::instance());
        return new RoomsPaymentService(*gateway, [] { return acnRAZCharge(); });
    }();
    services::installPaymentService(service);
    return *service;
}

} // namespace dc::rooms
