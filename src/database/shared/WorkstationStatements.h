#pragma once

#include <QString>

// The statements that read a workstation's settings, its card tools and the
// font table. Every value is bound by the caller (`?`, in the order the text names them).
namespace dc::db {

// This workstation's address as the PostgreSQL server sees it.
QString clientAddressSql();
// The card tools' ports of a workstation, in the order they were set.
QString cardToolPortsSql();
// A storage unit's name.
QString storageNameSql();
// Every card tool a customer may use, by id.
QString cardToolsSql();
// The names of the payment kinds of the dictionary.
QString payTypeNamesSql();
// The server row naming an address as one of its four.
QString serverByAddressSql();
// A workstation's login type.
QString loginTypeSql();
// Whether a workstation prints the take-out voucher.
QString printGetConsignationSql();
// Whether a workstation prints the online deposit voucher.
QString printWxConsignationSql();
// A workstation's storage unit.
QString storageUnitOfMachineSql();
// A workstation's name and area.
QString machineNameAndAreaSql();
// A card tool's name.
QString cardToolNameSql();
// A system parameter's value by name.
QString systemParameterValueSql();
// The font table: each character with its first letter.
QString fontTableSql();
// The rows of the font table.
QString fontCountSql();
// The head of a statement filling the font table; the caller adds one "(?, ?)" per row.
QString fontInsertSql();

} // namespace dc::db
