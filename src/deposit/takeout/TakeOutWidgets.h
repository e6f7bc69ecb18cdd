#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace dc {
class TComboBoxCode;
}

namespace dc::deposit {

// A picker over the rows of `sql` (code, text) with a blank first item:
// nothing chosen gives an empty code.
void fillPicker(TComboBoxCode *picker, const QSqlDatabase &db, const QString &sql, const QVariantList &args = {});
// Chooses the item with `code` (the blank item when none has it).
void selectCode(TComboBoxCode *picker, const QString &code);
// A fixed list of items and codes.
void fillFixed(TComboBoxCode *combo, const QStringList &texts, const QStringList &codes);

// The database server's clock.
QDateTime serverNow(const QSqlDatabase &db);

// The staff lists of the pickers.
inline const char *const kStaffPickerSql = "SELECT StaffID, StaffName FROM BL_V_StaffInfo ORDER BY StaffCode";
inline const char *const kSalesManagerPickerSql =
    "SELECT StaffID, StaffName FROM BL_V_StaffInfo WHERE StaffType = 2 ORDER BY StaffCode";

} // namespace dc::deposit
