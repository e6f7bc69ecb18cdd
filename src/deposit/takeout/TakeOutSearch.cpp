/*
 * Appends optional depositor conditions to a bound query, adding each condition's text and its
 * value together so the appended conditions and their arguments stay in the same order.
 */
#include "deposit/takeout/TakeOutSearch.h"

#include "core/SqlRoutines.h"
#include "database/engine/Dialect.h"

namespace dc::deposit {

void addCondition(db::BoundSql &s, const QString &condition, const QVariant &value)
{
    s.sql += condition;
    s.args << value;
}

void addDepositorConditions(db::BoundSql &s, const QString &clientName, const QString &phone, int source)
{
    // Only the blank test trims; the search uses the text as typed. Example: name "Li", blank
    // phone and source 2 give two conditions and two arguments.
    if (!clientName.trimmed().isEmpty())
        addCondition(s, QStringLiteral(" AND ") + db::dialect(acnRAZCharge()).likeText(QStringLiteral("ClientName")),
                     db::likeStartsWith(clientName));
    if (!phone.trimmed().isEmpty())
        addCondition(s, QStringLiteral(" AND ") + db::dialect(acnRAZCharge()).likeText(QStringLiteral("ClientTelephone")),
                     db::likeStartsWith(phone));
    if (source >= 0)
        addCondition(s, QStringLiteral(" AND isqb = ?"), source);
}

} // namespace dc::deposit
