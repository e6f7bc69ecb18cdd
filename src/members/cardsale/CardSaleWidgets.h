#pragma once

#include "database/engine/Fixed2.h"

class QLineEdit;
class QWidget;

namespace dc::members {

// The amount an edit holds, as Fixed2::parse reads it (empty is 0).
Fixed2 amountOf(const QLineEdit *edit);

// A right-aligned amount edit starting at "0": up to nine whole digits and
// two decimals, a leading minus allowed.
QLineEdit *moneyEdit(QWidget *parent, int maxLength = 12);

} // namespace dc::members
