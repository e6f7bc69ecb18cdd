#include "deposit/takeout/TakeOutSearch.h"

namespace dc::deposit {

void addCondition(db::BoundSql &s, const QString &condition, const QVariant &value)
{
    s.sql += condition;
    s.args << value;
}

void addDepositorConditions(db::BoundSql &s, const QString &clientName, const QString &phone, int source)
{
    if (!clientName.trimmed().isEmpty())
        addCondition(s, QStringLiteral(" AND ClientName LIKE ?") + db::kLikeEscape, db::likeStartsWith(clientName));
    if (!phone.trimmed().isEmpty())
        addCondition(s, QStringLiteral(" AND ClientTelephone LIKE ?") + db::kLikeEscape, db::likeStartsWith(phone));
    if (source >= 0)
        addCondition(s, QStringLiteral(" AND isqb = ?"), source);
}

} // namespace dc::deposit
