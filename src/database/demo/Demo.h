#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTextStream>

namespace dc::db::demo {

// Loads the demo data of every subsystem into a migrated, empty database,
// in one transaction. What it prints (the demo staff's passwords) goes to `out`.
void loadDemo(const QSqlDatabase &db, QTextStream &out);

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
void loadPrintDemo(const QSqlDatabase &db, QTextStream &out);
// Grades, the shop, members with cards and guests.
void loadMembersDemo(const QSqlDatabase &db, QTextStream &out);
// Unsold member cards and present rules for the card sale (after the members).
void loadCardSaleDemo(const QSqlDatabase &db, QTextStream &out);
// The print layout of rewritable member cards and a member with one.
void loadVisualCardDemo(const QSqlDatabase &db, QTextStream &out);
// Rooms in every state and service calls (after the deposit demo's rooms).
void loadRoomsDemo(const QSqlDatabase &db, QTextStream &out);

} // namespace dc::db::demo
