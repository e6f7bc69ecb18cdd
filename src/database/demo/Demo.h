#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace dc::db::demo {

// The demo's payment channels (WeChat, Alipay, the app brand), all through
// one gateway on the loopback address, each with its merchant and key. The
// channel settings are stored sealed: `seal` seals with the workstation's key.
struct DemoPayments {
    QString gateway;   // "http://127.0.0.1:<port>/"
    QString wxKey;
    QString alipayKey;
    QString qbKey;
    std::function<QString(const QString &)> seal;
};
inline const QString kDemoWxMerchant = QStringLiteral("DEMO-WX");
inline const QString kDemoAlipayMerchant = QStringLiteral("DEMO-ALI");
inline const QString kDemoQbMerchant = QStringLiteral("DEMO-QB");
// The loopback port `depositdb demo` gives the demo's gateway.
inline constexpr quint16 kDemoGatewayPort = 47311;

// Loads the demo data of every subsystem into a migrated, empty database,
// in one transaction. What it prints (the demo staff's passwords) goes to `out`.
// Without `payments.seal` the demo has no payment channel.
void loadDemo(const QSqlDatabase &db, QTextStream &out, const DemoPayments &payments = {});
// What of a venue's own records the database holds, in plain words ("staff",
// "deposits", ...): what the demo would be loaded on top of. Empty when the
// demo may load. Looks only into the tables `schemaVersion` has; reads only.
QStringList heldVenueRecords(const QSqlDatabase &db, int schemaVersion);

// The demo workstation's address; the demo's Oravel.ini sets it as MachineIP.
inline const QString kDemoMachineIP = QStringLiteral("192.168.1.101");

// One subsystem's share of the demo, in the order loadDemo calls them.
void loadCoreDemo(const QSqlDatabase &db, QTextStream &out);
void loadSettingsDemo(const QSqlDatabase &db, QTextStream &out);
void loadStaffDemo(const QSqlDatabase &db, QTextStream &out);

// A staff member with his application flags; the password is stored as its
// hash. Used by the demo and by `depositdb add-staff`.
struct StaffRow {
    QString staffId;
    QString staffCode;
    QString staffName;
    QString spellCode;
    QString group;
    QString password;
    int status = 0;
    bool cashier = false;
    bool allFlags = false; // may grant free, adjust amounts, type card numbers
};
void addStaffMember(const QSqlDatabase &db, const StaffRow &staff);
// Goods, rooms, cabinets and deposits in every state (after the staff).
void loadDepositDemo(const QSqlDatabase &db, QTextStream &out);
void loadCardsDemo(const QSqlDatabase &db, QTextStream &out);
// Grades, the shop, members with cards and guests.
void loadMembersDemo(const QSqlDatabase &db, QTextStream &out);
// Unsold member cards and present rules for the card sale (after the members).
void loadCardSaleDemo(const QSqlDatabase &db, QTextStream &out);
// The print layout of rewritable member cards and a member with one.
void loadVisualCardDemo(const QSqlDatabase &db, QTextStream &out);
// Rooms in every state and service calls (after the deposit demo's rooms).
void loadRoomsDemo(const QSqlDatabase &db, QTextStream &out);
void loadPaymentsDemo(const QSqlDatabase &db, const DemoPayments &payments, QTextStream &out);

} // namespace dc::db::demo
