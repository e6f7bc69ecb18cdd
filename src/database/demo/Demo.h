#pragma once

#include <QSqlDatabase>
#include <QTextStream>

namespace dc::db::demo {

// Loads the demo data of every subsystem into a migrated, empty database,
// in one transaction. What it prints (the demo staff's passwords) goes to `out`.
void loadDemo(const QSqlDatabase &db, QTextStream &out);

// One subsystem's share of the demo, in the order loadDemo calls them.
void loadCoreDemo(const QSqlDatabase &db, QTextStream &out);
// Goods, rooms, cabinets and deposits in every state (after the staff).
void loadDepositDemo(const QSqlDatabase &db, QTextStream &out);

} // namespace dc::db::demo
