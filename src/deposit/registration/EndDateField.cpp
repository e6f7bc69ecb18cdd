/*
 * Makes a date edit's lowest date mean "no date": Qt shows the special value text there, invalid
 * dates are written as it, and it reads back as invalid.
 */
#include "deposit/registration/EndDateField.h"

#include <QDateEdit>

namespace dc::deposit {

void allowNoEndDate(QDateEdit *edit)
{
    edit->setSpecialValueText(QStringLiteral(" "));
}

void showEndDate(QDateEdit *edit, const QDate &date)
{
    edit->setDate(date.isValid() ? date : edit->minimumDate());
}

QDate shownEndDate(const QDateEdit *edit)
{
    return edit->date() == edit->minimumDate() ? QDate() : edit->date();
}

} // namespace dc::deposit
