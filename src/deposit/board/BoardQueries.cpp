/*
 * Builds the parameterised statements that the cabinet board and the main window run. Each
 * function returns the SQL text together with its values in placeholder order, and a filter is
 * added only when it is asked for. The cabinet queries keep to rows with CabineSign 0 and sort by
 * CabinetID, so repeated loads list the cabinets in the same order.
 */
#include "deposit/board/BoardQueries.h"

#include "database/engine/Dialect.h"

namespace dc::deposit {

db::BoundSql boardCabinetsQuery(int state, int areaId)
{
    QString sql = QStringLiteral("SELECT CabinetID, CabinetName, CabinetState, AreaName "
                                 "FROM BL_V_Cabinet WHERE CabineSign = 0");
    QVariantList args;
    // -1 means no filter, so boardCabinetsQuery(-1, 3) adds only " AND AreaID = ?" with args {3}.
    if (state != -1) {
        sql += QStringLiteral(" AND CabinetState = ?");
        args << state;
    }
    if (areaId != -1) {
        sql += QStringLiteral(" AND AreaID = ?");
        args << areaId;
    }
    sql += QStringLiteral(" ORDER BY CabinetID");
    return {sql, args};
}

db::BoundSql boardAreasQuery()
{
    return {QStringLiteral("SELECT AreaID, AreaName FROM BL_TBL_CabinetArea ORDER BY AreaID"), {}};
}

db::BoundSql boardCabinetGoodsQuery(int cabinetId)
{
    // Sorted by end date, then by detail id, so rows with the same end date keep a fixed order.
    return {QStringLiteral("SELECT WineMaterialName, BalanceNumber, GoodsSignName, EndDate "
                           "FROM BL_V_CabinetBill_Detail WHERE CabinetID = ? AND GoodsSign IN (0, 2) "
                           "ORDER BY EndDate, ConsignationDetailID"),
            {cabinetId}};
}

db::BoundSql boardCabinetSearchQuery(const QSqlDatabase &db, const std::optional<QString> &namePart,
                                     std::optional<int> state)
{
    QString sql = QStringLiteral("SELECT CabinetName, AreaName, CabinetStateName, CabinetID FROM BL_V_Cabinet "
                                 "WHERE CabineSign = 0");
    QVariantList args;
    // A name part takes priority over a state: when both are given, only the name condition is
    // added.
    if (namePart) {
        // The LIKE expression comes from the dialect of `db`, so its syntax fits that connection's
        // database.
        sql += QStringLiteral(" AND ") + db::dialect(db).likeText(QStringLiteral("CabinetName"));
        args << db::likeContains(*namePart);
    } else if (state) {
        sql += QStringLiteral(" AND CabinetState = ?");
        args << *state;
    }
    sql += QStringLiteral(" ORDER BY CabinetID");
    return {sql, args};
}

db::BoundSql waitingMessageQuery(const QString &workstationIp)
{
    // Only existence matters here; the caller checks whether any value came back.
    return {QStringLiteral("SELECT MessageID FROM BL_TBL_MessageInfo WHERE MessageTag = 0 AND RMIP = ?"),
            {workstationIp}};
}

} // namespace dc::deposit
