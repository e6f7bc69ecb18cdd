/*
 * Reads the take-out window settings from the system parameter table in one query. Each returned
 * row is matched by name onto a TakeOutParameters value, and a parameter missing from the table
 * keeps the value TakeOutParameters starts with.
 */
#include "deposit/takeout/TakeOutServices.h"

#include "database/engine/Sql.h"

namespace dc::deposit {

TakeOutParameters readTakeOutParameters(const QSqlDatabase &db)
{
    TakeOutParameters p;
    QSqlQuery q = db::exec(db,
                           QStringLiteral("SELECT ParameterName, ParameterValue FROM BL_TBL_SystemParameter "
                                          "WHERE ParameterName IN ('Consignation_AlarmDate', 'MemberPopReadCard', "
                                          "'Consignation_Staff_CardSort', 'Consignation_User_CardSort', "
                                          "'Consignation_Print')"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        // The value column is read as text, trimmed and converted, so " 3 " gives 3. Blank or
        // non-integer text such as "2.5" fails the conversion and becomes 0.
        const int value = q.value(1).toString().trimmed().toInt();
        // The IN list limits the rows to these five names; if a name came back twice, the later
        // row would overwrite the earlier one.
        if (name == QLatin1String("Consignation_AlarmDate"))
            p.alarmDays = value;
        else if (name == QLatin1String("MemberPopReadCard"))
            p.memberPopReadCard = value;
        else if (name == QLatin1String("Consignation_Staff_CardSort"))
            p.staffCardSort = value;
        else if (name == QLatin1String("Consignation_User_CardSort"))
            p.userCardSort = value;
        else if (name == QLatin1String("Consignation_Print"))
            p.print = value;
    }
    return p;
}

} // namespace dc::deposit
