#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace dc {
class TComboBoxCode;
class TDictionaryExEdit;
}

namespace dc::deposit {

// Chooses the item with `code` (the first item when none has it).
void selectCode(TComboBoxCode *picker, const QString &code);
// A fixed list of items and codes.
void fillFixed(TComboBoxCode *combo, const QStringList &texts, const QStringList &codes);

// Lookup edits of the take-out windows: staff (or sales managers only), the
// deposits that can be taken out, rooms in use (all areas, or only areas in use).
void setupStaffLookup(TDictionaryExEdit *edit, const QSqlDatabase &db, bool salesManagers = false);
void setupVoucherLookup(TDictionaryExEdit *edit, const QSqlDatabase &db);
void setupRoomLookup(TDictionaryExEdit *edit, const QSqlDatabase &db, bool allAreas);
// The chosen row's value, empty while the edit's text is blank.
QString lookupValue(const TDictionaryExEdit *edit);
void setLookup(TDictionaryExEdit *edit, const QString &text, const QString &value);

// The database server's clock.
QDateTime serverNow(const QSqlDatabase &db);


} // namespace dc::deposit
