#pragma once

#include <QDate>

class QDateEdit;

// An end-date field that may show no date at all: while the registration
// has no default keeping days it proposes none, and the operator sets one.
// The field's lowest date stands for "none" and shows blank.
namespace dc::deposit {

void allowNoEndDate(QDateEdit *edit);
// Shows `date`, or no date when it is invalid.
void showEndDate(QDateEdit *edit, const QDate &date);
// The date shown; invalid when none is.
QDate shownEndDate(const QDateEdit *edit);

} // namespace dc::deposit
