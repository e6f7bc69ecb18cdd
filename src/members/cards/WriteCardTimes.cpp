#include "members/cards/WriteCardTimes.h"

#include "core/SqlRoutines.h"
#include "database/members/cards/CardSortTables.h"

namespace dc::cards {

std::optional<int> readWriteCardTimes(const QString &cardNumber, int cardSort)
{
    const db::CardSortTable *t = db::cardSortTable(cardSort);
    if (!t)
        return std::nullopt;
    const QVariant v = db::scalar(acnRAZCharge(),
                                  QStringLiteral("SELECT COALESCE(WriteCardTime, 0) FROM %1 WHERE %2 = ?%3")
                                      .arg(t->table, t->numberColumn, t->condition),
                                  {cardNumber});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

int GetWriteCardTimes(const QString &cardNumber, int cardSort)
{
    return readWriteCardTimes(cardNumber, cardSort).value_or(0);
}

bool IncWriteCardTimes(const QString &cardNumber, int cardSort, std::optional<int> expected)
{
    const db::CardSortTable *t = db::cardSortTable(cardSort);
    if (!t)
        return false;
    QString sql = QStringLiteral("UPDATE %1 SET WriteCardTime = COALESCE(WriteCardTime, 0) + 1%2 WHERE %3 = ?%4")
                      .arg(t->table, t->incrementExtra, t->numberColumn, t->condition);
    QVariantList args{cardNumber};
    if (expected) {
        sql += QStringLiteral(" AND COALESCE(WriteCardTime, 0) = ?");
        args << *expected;
    }
    return db::exec(acnRAZCharge(), sql, args).numRowsAffected() > 0;
}

} // namespace dc::cards
