/*
 * Builds the amount edits of the card sale windows and reads them back as Fixed2, so every amount
 * field accepts the same pattern and parses the same way.
 */
#include "members/cardsale/CardSaleWidgets.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace dc::members {

Fixed2 amountOf(const QLineEdit *edit)
{
    return Fixed2::parse(edit->text().trimmed());
}

QLineEdit *moneyEdit(QWidget *parent, int maxLength)
{
    auto *e = new QLineEdit(QStringLiteral("0"), parent);
    e->setMaxLength(maxLength);
    e->setAlignment(Qt::AlignRight);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,9}(\\.\\d{0,2})?$")), e));
    return e;
}

} // namespace dc::members
