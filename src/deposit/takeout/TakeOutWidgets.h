#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QLineEdit;
class QPushButton;
class QWidget;

namespace dc {
class TComboBoxCode;
class TDictionaryExEdit;
}

namespace dc::deposit {

// A push button that Return does not press: Return moves between fields.
QPushButton *button(const QString &text, QWidget *parent);
// Refuses the apostrophe in free text, as the other windows do.
QLineEdit *noApostrophe(QLineEdit *edit);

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

// Fills `cabinet` with the enabled boxes of the area chosen in `area` (every
// area while "全部" is chosen); an area without boxes offers "全部" alone.
void fillCabinetsOfArea(TComboBoxCode *cabinet, const TComboBoxCode *area, const QSqlDatabase &db);

// The database server's clock.
QDateTime serverNow(const QSqlDatabase &db);

} // namespace dc::deposit
