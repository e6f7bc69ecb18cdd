/*
 * Reads enrolled fingerprint templates and maps a matched template id back to one field of its
 * owner, both against the charge database through db::exec with bound parameters. fingerTemplates
 * supplies what an engine's cache is loaded with; fingerOwner runs after the engine reports a
 * match.
 */
#include "members/fingerprint/FingerprintQueries.h"

#include "core/SqlRoutines.h"

namespace dc::members {

using services::FingerField;
using services::FingerKind;

QList<FingerTemplate> fingerTemplates(FingerKind kind)
{
    QList<FingerTemplate> templates;
    // Ordering by FingerNum, then FingerID, keeps each person's templates together and gives the
    // same load order on every run.
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT FingerID, FINGER FROM BL_TBL_Finger WHERE FingerType = ? "
                                          "ORDER BY FingerNum, FingerID"),
                           {static_cast<int>(kind)});
    while (q.next())
        templates << FingerTemplate{q.value(0).toInt(), q.value(1).toByteArray()};
    return templates;
}

QString fingerOwner(int fingerId, FingerKind kind, FingerField field)
{
    // Only a template of the asked kind names a person of that kind.
    QString sql;
    if (kind == FingerKind::Staff) {
        sql = QStringLiteral("SELECT a.FingerNum, b.StaffCard, b.StaffCode FROM BL_TBL_Finger a "
                             "JOIN RAZ_TBL_STAFF b ON b.StaffID = a.FingerNum "
                             "JOIN BL_TBL_Staff_Add c ON c.StaffID = a.FingerNum "
                             "WHERE a.FingerID = ? AND a.FingerType = 0 AND c.StaffStatus = 0");
    } else {
        // The member query selects only FingerNum and CardNum, so there is no staff code column to
        // read and the answer is empty before any query runs.
        if (field == FingerField::StaffCode)
            return {};
        // FingerNum is compared as text, so MemberID is cast to text for the join.
        sql = QStringLiteral("SELECT a.FingerNum, b.CardNum FROM BL_TBL_Finger a "
                             "JOIN RAZ_TBL_Customer b ON CAST(b.MemberID AS VARCHAR(20)) = a.FingerNum "
                             "WHERE a.FingerID = ? AND a.FingerType = 1 AND b.Status = 0");
    }
    QSqlQuery q = db::exec(acnRAZCharge(), sql, {fingerId});
    if (!q.next())
        return {};
    // The field's enum value is used as the column index into the select list, so FingerField's
    // order must match the column order of both queries.
    return q.value(static_cast<int>(field)).toString();
}

} // namespace dc::members
