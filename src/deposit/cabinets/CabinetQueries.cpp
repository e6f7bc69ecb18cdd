/*
 * Builds the SQL of the cabinet and settings windows as statement-and-argument pairs. Every value
 * from the operator is bound as a parameter, never spliced into the text. Most functions only
 * return a db::BoundSql for the caller to run; the last two run their query themselves. The
 * existence queries select a constant 1, so callers only test whether a row comes back.
 */
#include "deposit/cabinets/CabinetQueries.h"

#include "core/SqlRoutines.h"
#include "database/engine/Dialect.h"

namespace dc::deposit {

namespace {

const QString kCabinets = QStringLiteral("SELECT * FROM BL_V_Cabinet");
const QString kCabinetOrder = QStringLiteral(" ORDER BY AreaName, CabinetName");

// WHERE 1=1 lets each filter be added as a plain AND clause, whether or not another clause came
// before it.
const QString kLines = QStringLiteral("SELECT * FROM BL_V_CabinetBill_Detail WHERE 1=1");

// An id typed into no field can still be malformed (a stale preset): it then
// matches nothing rather than reaching the database as text.
QVariant idParam(const QString &id)
{
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    // Example: "12 " binds 12, while "x" binds -1, so the clause matches no row.
    return ok ? QVariant(n) : QVariant(-1);
}

} // namespace

db::BoundSql cabinetLinesQuery(const CabinetLinesFilter &f)
{
    db::BoundSql s{kLines, {}};
    // goodsState 1 and 2 each pick one GoodsSign. Any other value, 0 included, keeps both.
    switch (f.goodsState) {
    case 1: s.sql += QStringLiteral(" AND GoodsSign = 0"); break;
    case 2: s.sql += QStringLiteral(" AND GoodsSign = 2"); break;
    default: s.sql += QStringLiteral(" AND GoodsSign IN (0, 2)"); break;
    }
    // The id filters test for emptiness untrimmed. Telephone and card number are tested trimmed
    // but bound as typed, spaces included.
    if (!f.areaId.isEmpty()) {
        s.sql += QStringLiteral(" AND AreaID = ?");
        s.args << idParam(f.areaId);
    }
    if (!f.cabinetId.isEmpty()) {
        s.sql += QStringLiteral(" AND CabinetID = ?");
        s.args << idParam(f.cabinetId);
    }
    if (!f.telephone.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" AND ClientTelephone = ?");
        s.args << f.telephone;
    }
    if (!f.cardNum.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" AND CardNum = ?");
        s.args << f.cardNum;
    }
    return s;
}

db::BoundSql cabinetOpeningLinesQuery(const QString &cabinetId)
{
    // This always filters by cabinet, so an empty id binds -1 and lists nothing instead of every
    // cabinet.
    return {kLines + QStringLiteral(" AND GoodsSign IN (0, 2) AND CabinetID = ?"), {idParam(cabinetId)}};
}

db::BoundSql areaCabinetsQuery(int areaId)
{
    return {QStringLiteral("SELECT 1 FROM BL_TBL_ConsignCabinet WHERE AreaID = ?"), {areaId}};
}

db::BoundSql areaNamedQuery(const QString &name)
{
    return {QStringLiteral("SELECT 1 FROM BL_TBL_CabinetArea WHERE AreaName = ?"), {name}};
}

db::BoundSql otherAreaNamedQuery(int areaId, const QString &name)
{
    // Leaving out the row's own id lets a modified row keep its name while still clashing with any
    // other row.
    return {QStringLiteral("SELECT 1 FROM BL_TBL_CabinetArea WHERE AreaID <> ? AND AreaName = ?"), {areaId, name}};
}

db::BoundSql cabinetNamedQuery(const QString &name)
{
    return {QStringLiteral("SELECT 1 FROM BL_TBL_ConsignCabinet WHERE CabinetName = ?"), {name}};
}

db::BoundSql otherCabinetNamedQuery(int cabinetId, const QString &name)
{
    return {QStringLiteral("SELECT 1 FROM BL_TBL_ConsignCabinet WHERE CabinetID <> ? AND CabinetName = ?"),
            {cabinetId, name}};
}

db::BoundSql enabledAreasQuery()
{
    // AreaSign 0 marks enabled areas. Ordering by id fixes the positions that fillEnabledAreas
    // pairs with its id list.
    return {QStringLiteral("SELECT AreaID, AreaName FROM BL_TBL_CabinetArea WHERE AreaSign = 0 "
                           "ORDER BY AreaID"),
            {}};
}

db::BoundSql depositParametersQuery()
{
    // The LIKE patterns are fixed text, so nothing is bound. The rows come back as name-value
    // pairs.
    return {QStringLiteral("SELECT ParameterName, ParameterValue FROM BL_TBL_SystemParameter "
                           "WHERE ParameterName LIKE 'Consignation%' OR ParameterName LIKE 'OnlineBill%'"),
            {}};
}

db::BoundSql enabledCabinetNameQuery(int cabinetId)
{
    return {QStringLiteral("SELECT CabinetName FROM BL_V_Cabinet WHERE CabineSign = 0 "
                           "AND CabinetID = ?"),
            {cabinetId}};
}

db::BoundSql storageUnitQuery(int storageUnitId)
{
    return {QStringLiteral("SELECT 1 FROM BL_TBL_StorageUnit WHERE StorageUnitId = ?"), {storageUnitId}};
}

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
    // The dialect supplies the LIKE clause, and likeContains supplies the bound pattern.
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
    // Runs at once and returns the names as a set, for membership tests.
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT CabinetName FROM BL_TBL_ConsignCabinet"));
    QSet<QString> names;
    while (q.next())
        names.insert(q.value(0).toString());
    return names;
}

QVariant livingMemberCard(const QSqlDatabase &db, const QString &card)
{
    // Only customers with Status 0 count. A card held by another status is treated as absent.
    return db::scalar(db, QStringLiteral("SELECT CardNum FROM BL_V_Customer WHERE Status = 0 AND CardNum = ?"), {card});
}

} // namespace dc::deposit
