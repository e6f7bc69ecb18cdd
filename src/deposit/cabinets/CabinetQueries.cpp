#include "deposit/cabinets/CabinetQueries.h"

#include "core/SqlRoutines.h"
#include "database/engine/Dialect.h"

namespace dc::deposit {

namespace {

const QString kCabinets = QStringLiteral("SELECT * FROM BL_V_Cabinet");
const QString kCabinetOrder = QStringLiteral(" ORDER BY AreaName, CabinetName");

} // namespace

db::BoundSql settingsAreasQuery()
{
    return {QStringLiteral("SELECT AreaID, AreaName, AreaExplain, AreaSign, "
                           "CASE AreaSign WHEN 0 THEN '启用' WHEN 1 THEN '停用' END AS AreaStart "
                           "FROM BL_TBL_CabinetArea ORDER BY AreaName"),
            {}};
}

db::BoundSql settingsCabinetsQuery()
{
    return {kCabinets + kCabinetOrder, {}};
}

db::BoundSql settingsCabinetsNamedQuery(const QString &typed)
{
    return {kCabinets + QStringLiteral(" WHERE ") + db::dialect(acnRAZCharge()).likeText(QStringLiteral("CabinetName"))
                + kCabinetOrder,
            {db::likeContains(typed)}};
}

db::BoundSql settingsDetailTypesQuery()
{
    return {QStringLiteral("SELECT DetailTypeID, DetailType, IsUser, IsInt, "
                           "CASE WHEN IsUser = 0 THEN '启用' ELSE '停用' END AS UserType, "
                           "CASE WHEN IsInt = 0 THEN '整瓶' ELSE '非整瓶' END AS IsIntType "
                           "FROM BL_TBL_DetailType ORDER BY DetailTypeID"),
            {}};
}

QSet<QString> cabinetNames(const QSqlDatabase &db)
{
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT CabinetName FROM BL_TBL_ConsignCabinet"));
    QSet<QString> names;
    while (q.next())
        names.insert(q.value(0).toString());
    return names;
}

QVariant livingMemberCard(const QSqlDatabase &db, const QString &card)
{
    return db::scalar(db, QStringLiteral("SELECT CardNum FROM BL_V_Customer WHERE Status = 0 AND CardNum = ?"), {card});
}

} // namespace dc::deposit
