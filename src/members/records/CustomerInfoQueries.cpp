/*
 * Builds the guest and member search. Unmembered guests from RAZ_TBL_Client are unioned with
 * BL_V_Customer rows and wrapped as subquery A, so every filter can use the shared column names.
 * Each set filter then appends one " and" clause and binds its text as an argument.
 */
#include "members/records/CustomerInfoQueries.h"

#include "core/SqlRoutines.h"
#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"

namespace dc {

CustomerInfoStatement customerInfoStatement(const CustomerInfoFilter &filter)
{
    db::requireOutsideText(customerInfoSearchTexts(filter));
    CustomerInfoStatement s;
    s.sql = QStringLiteral(
        " select * from(  select ClientName,sex,BirthDate,RelationPhone, '否'  IsMember,Address,' ' CardNum,0 memberid, "
        "0 Status from RAZ_TBL_Client where MemberID<=0 or MemberID is null  union all   select  "
        "CustomerName,Sex,BirthDate,RelationPhone,'是' IsMember,Address,CardNum, memberid,Status  from BL_V_Customer) A "
        "where 1=1");
    // Blank or all-space texts add no clause. Each clause appends its argument immediately, so
    // arguments follow placeholder order: name, phone, card number.
    const auto like = [&s](const QString &column, const QString &text) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return;
        s.sql += QStringLiteral(" and (") + db::dialect(acnRAZCharge()).likeText(column) + QLatin1Char(')');
        s.args << db::likeContains(t);
    };
    // Guests carry Status 0 in the union, so this filter never drops them.
    if (filter.onlyActiveRows)
        s.sql += QStringLiteral(" and Status = 0 ");
    like(QStringLiteral("ClientName"), filter.name);
    like(QStringLiteral("RelationPhone"), filter.phone);
    // Members are told apart by memberid, because guest rows always carry 0.
    if (filter.kind == 1)
        s.sql += QStringLiteral(" and (memberid<>0)");
    else if (filter.kind == 2)
        s.sql += QStringLiteral(" and (memberid=0)");
    like(QStringLiteral("CardNum"), filter.cardNum);
    return s;
}

QList<db::OutsideText> customerInfoSearchTexts(const CustomerInfoFilter &filter)
{
    return db::typedFilters({{QStringLiteral("客人姓名"), filter.name, 20},
                             {QStringLiteral("电话号码"), filter.phone, 20},
                             db::memberCardText(filter.cardNum)});
}

} // namespace dc
