/*
 * Looks up one staff member, with his status, rights flags and stored password, for the
 * identification dialog by joining the staff table to its added-data table.
 */
#include "members/identity/IdentityQueries.h"

#include "core/SqlRoutines.h"

namespace dc::members {

std::optional<StaffToIdentify> staffToIdentify(bool byCard, const QString &id)
{
    // The column comes from this fixed pair, never from the caller's text.
    const QString byColumn = byCard ? QStringLiteral("a.StaffCard") : QStringLiteral("a.StaffCode");
    // Only the column name is joined into the text; the id is a bound parameter. With byCard false
    // the condition ends "AND a.StaffCode = ?".
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT a.StaffID, a.StaffName, a.Psw, b.StaffStatus, b.AvoidPopedom, "
                                          "b.AdjustPopedom, a.StaffCode FROM RAZ_TBL_STAFF a "
                                          "JOIN BL_TBL_Staff_Add b ON a.StaffID = b.StaffID "
                                          "WHERE b.StaffStatus <> 2 AND ")
                               + byColumn + QStringLiteral(" = ?"),
                           {id});
    if (!q.next())
        return std::nullopt;
    // Field order follows the column order of the select; only the first row found is read.
    return StaffToIdentify{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                           q.value(4).toInt(),    q.value(5).toInt(),    q.value(6).toString()};
}

} // namespace dc::members
