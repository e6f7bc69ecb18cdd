#pragma once

#include <QColor>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QObject;
class QWidget;

namespace dc {
class DataGrid;
}

namespace dc::deposit {

// A drop-down list of "是" (0) and "否" (1).
QComboBox *yesNoCombo(QWidget *parent);
void refillYesNo(QComboBox *combo);

// Fills `combo` with the enabled areas and `areaIds` with their ids in the
// same order; nothing is chosen. Throws db::SqlFailure.
void fillEnabledAreas(const QSqlDatabase &db, QComboBox *combo, QList<int> &areaIds);

// A text field of at most `maxLength` characters without the apostrophe.
QLineEdit *textField(int maxLength, QWidget *parent);

// Draws the rows of a catalogue grid whose `signField` is 1 (disabled) in
// the reddish font of disabled entries.
void markDisabledRows(DataGrid *grid, const QString &signField);

// The page colour of the settings window.
inline const QColor kSettingsPageColour(0xEC, 0xF5, 0xFF);
void paintPage(QWidget *page);

} // namespace dc::deposit
