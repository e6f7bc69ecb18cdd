/*
 * Writes card records: one swipe row per member, built from the member's current balance and
 * integral, and the write counter of a card in whichever table its sort maps to through
 * cardSortTable. Table and column names come only from that mapping, while the card number is
 * always bound as a value. ReadWriteCardTimes and IncWriteCardTimes pair up: a caller reads the
 * count, then passes it as `expected`, so the increment acts as a compare-and-set.
 */
#include "database/members/cards/CardRecords.h"

#include "database/engine/Dialect.h"
#include "database/engine/Fixed2.h"
#include "database/engine/Sql.h"
#include "database/members/cards/CardSortTables.h"

namespace dc::db {

void RecordCardSwipe(const QSqlDatabase &db, int id)
{
    QSqlQuery member = db::exec(db, QStringLiteral("SELECT CardNum, MemberAccountBalance, TotalIntegral "
                                                   "FROM RAZ_TBL_Customer WHERE MemberID = ?"),
                                {id});
    // A member id with no customer row records nothing and raises no error.
    if (!member.next())
        return;
    // An empty balance or integral is kept as 0; the card number of the
    // first record stays.
    db::exec(db, QStringLiteral("INSERT INTO BL_TBL_SwipingCardRecord (MemberID, CardNum, MemberAccountBalance, "
                                "TotalIntegral, HappenDate) VALUES (?, ?, ?, ?, %1) ON CONFLICT (MemberID) DO UPDATE "
                                "SET MemberAccountBalance = excluded.MemberAccountBalance, "
                                "TotalIntegral = excluded.TotalIntegral, HappenDate = excluded.HappenDate")
                     .arg(db::dialect(db).now()),
             {id, member.value(0).toString(), Fixed2::fromVariant(member.value(1)).toParam(), member.value(2).toInt()});
}

std::optional<int> ReadWriteCardTimes(const QSqlDatabase &db, const QString &cardNumber, int cardSort)
{
    const db::CardSortTable *t = db::cardSortTable(cardSort);
    if (!t)
        return std::nullopt;
    // For sort 1 the appended condition is " AND Status = 0", so a member card that is not in use
    // also yields nullopt, the same as a missing card.
    const QVariant v = db::scalar(db,
                                  QStringLiteral("SELECT COALESCE(WriteCardTime, 0) FROM %1 WHERE %2 = ?%3")
                                      .arg(t->table, t->numberColumn, t->condition),
                                  {cardNumber});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

bool IncWriteCardTimes(const QSqlDatabase &db, const QString &cardNumber, int cardSort, std::optional<int> expected)
{
    const db::CardSortTable *t = db::cardSortTable(cardSort);
    if (!t)
        return false;
    // For sort 1 this builds "UPDATE RAZ_TBL_Customer SET WriteCardTime = COALESCE(WriteCardTime,
    // 0) + 1, DataDealState = 2 WHERE CardNum = ? AND Status = 0".
    QString sql = QStringLiteral("UPDATE %1 SET WriteCardTime = COALESCE(WriteCardTime, 0) + 1%2 WHERE %3 = ?%4")
                      .arg(t->table, t->incrementExtra, t->numberColumn, t->condition);
    QVariantList args{cardNumber};
    // If two callers both read 4, the first moves the count to 5; the second then matches no row
    // and gets false instead of also writing 5.
    if (expected) {
        sql += QStringLiteral(" AND COALESCE(WriteCardTime, 0) = ?");
        args << *expected;
    }
    return db::exec(db, sql, args).numRowsAffected() > 0;
}

} // namespace dc::db
