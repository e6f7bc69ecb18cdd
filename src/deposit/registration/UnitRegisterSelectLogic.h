#pragma once

#include <QDate>
#include <QString>

namespace dc::deposit {

// What the line dialog decides without its widgets: the quantity's text
// rules and the order of the checks on "确认".
namespace UnitRegisterSelect {

// The quantity after a digit of the number pad or a digit typed while no
// control has the focus: at most six characters, no leading zero.
QString withDigit(const QString &quantity, int digit);
// The quantity after "退格"; an emptied text is "0".
QString withBackspace(const QString &quantity);
// Keys the quantity edit takes: digits, backspace, Enter and space.
bool quantityKeyAccepted(int key);

// A quantity the line can take: a whole number above zero ("00" is none).
bool isQuantity(const QString &text);

enum class Refusal { None, Quantity, Cabinet, EndDate, PartBottleType };

struct LineInput {
    QString quantity;
    bool cabinetEnabled = true;  // false in take-out mode
    QString cabinetText;
    QString cabinetValue;        // the lookup's SelectedValue
    QDate endDate;
    QDate today;                 // the server's
    bool partBottle = false;
    QString detailType;
};

// The first check "确认" refuses, in the dialog's order; None when the line
// is complete. An end date before today is refused as well (a line must not
// be born expired), except in take-out mode, which has no end date.
Refusal check(const LineInput &line);
QString message(Refusal refusal);

} // namespace UnitRegisterSelect

} // namespace dc::deposit
