#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>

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

// The area and box pickers of the quick take-out and extension windows:
// choosing an area offers its enabled boxes (every box under "全部"; an area
// without boxes offers "全部" alone); choosing either reloads the window's
// list, but not while the pickers are being filled.
class AreaCabinetPickers : public QObject {
public:
    AreaCabinetPickers(TComboBoxCode *area, TComboBoxCode *cabinet, std::function<void()> reload);

    // Fills the areas and opens on the preset box and its area; a box that
    // is gone opens on every area. Does not reload.
    void open(const QSqlDatabase &db, const QString &presetCabinetId);

private:
    void fillCabinets();

    TComboBoxCode *m_area;
    TComboBoxCode *m_cabinet;
    std::function<void()> m_reload;
    QSqlDatabase m_db;
    bool m_filling = false;
};

} // namespace dc::deposit
