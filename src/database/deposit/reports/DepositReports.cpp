#include "database/deposit/reports/DepositReports.h"

#include "database/engine/ServerClock.h"

#include <QSqlField>

namespace dc::db {

namespace {

const QString kNullInt = QStringLiteral("CAST(NULL AS INTEGER)");
// Units in key order, deposits kept in none last (both databases alike).
const QString kUnitOrder = QStringLiteral("CASE WHEN e.StorageUnitID IS NULL THEN 1 ELSE 0 END, e.StorageUnitID");

// Which movements a report reads. `from` may be null (from the first one);
// `to` is not included.
struct MovementFilter {
    QDateTime from;
    QDateTime to;
    KeyFilter unit;
    KeyFilter toUnit;
    KeyFilter goods;
    KeyFilter sort;
    QString types = QStringLiteral("AFQ");
    int isInt = -1;
};

void restrict(BoundSql &q, const KeyFilter &f, const QString &column)
{
    switch (f.kind) {
    case KeyFilter::Any:
        return;
    case KeyFilter::Key:
        q.sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
        q.args << f.key;
        return;
    case KeyFilter::Empty:
        q.sql += QStringLiteral(" AND ") + column + QStringLiteral(" IS NULL");
        return;
    case KeyFilter::NoMatch:
        q.sql += QStringLiteral(" AND 1 = 0");
        return;
    }
}

// The conditions both kinds of movement share, on the line `d` and the
// deposit `c`.
void restrictLines(BoundSql &q, const MovementFilter &f)
{
    restrict(q, f.unit, QStringLiteral("c.StorageUnitID"));
    restrict(q, f.goods, QStringLiteral("d.WineMaterialID"));
    if (f.sort.kind == KeyFilter::Key) {
        q.sql += QStringLiteral(" AND d.WineMaterialID IN (SELECT WineMaterialID FROM BL_TBL_MaterialCode "
                                "WHERE MaterialSortID = ?)");
        q.args << f.sort.key;
    } else if (f.sort.kind != KeyFilter::Any) {
        q.sql += QStringLiteral(" AND 1 = 0");
    }
    if (f.isInt == 0)
        q.sql += QStringLiteral(" AND d.IsInt = 0");
    else if (f.isInt > 0)
        q.sql += QStringLiteral(" AND d.IsInt <> 0");
}

void restrictTime(BoundSql &q, const QString &column, const MovementFilter &f)
{
    q.sql += QStringLiteral(" WHERE ") + column + QStringLiteral(" < ?");
    q.args << dateTimeParam(f.to);
    if (f.from.isValid()) {
        q.sql += QStringLiteral(" AND ") + column + QStringLiteral(" >= ?");
        q.args << dateTimeParam(f.from);
    }
}

// The movements as one derived table `e`: OperationDatetime, InOutType,
// InOutNumber (signed), WineMaterialID, IsInt, StorageUnitID,
// ToStorageUnitID, ConsignationDetailID, ConsignationID, DrawDetailID,
// MaterialInOutID (the stock document), CabinetID, OperatorID, ServeManID,
// Remark. Each kind is read through the index on its moment.
BoundSql movements(const MovementFilter &f)
{
    QStringList parts;
    QVariantList args;
    const bool anyTake = f.types.contains(QLatin1Char('F'));
    const bool anyTransfer = f.types.contains(QLatin1Char('Q'));
    const bool anyDeposit = f.types.contains(QLatin1Char('A')) && f.toUnit.kind == KeyFilter::Any;
    // With no kind asked for, the deposits' part keeps the columns and gives no row.
    const bool none = !anyDeposit && !anyTake && !anyTransfer;
    if (anyDeposit || none) {
        BoundSql a{QStringLiteral("SELECT c.HappenDate AS OperationDatetime, 'A' AS InOutType, d.OperationNumber AS InOutNumber, "
                                  "d.WineMaterialID, d.IsInt, c.StorageUnitID, %1 AS ToStorageUnitID, d.ConsignationDetailID, "
                                  "c.ConsignationID, %1 AS DrawDetailID, c.MaterialInOutID, d.CabinetID, "
                                  "c.DealWithPerson AS OperatorID, c.ServeManID, d.DetailRemark AS Remark "
                                  "FROM BL_TBL_Consignation c "
                                  "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = c.ConsignationID")
                       .arg(kNullInt),
                   {}};
        restrictTime(a, QStringLiteral("c.HappenDate"), f);
        restrictLines(a, f);
        if (none)
            a.sql += QStringLiteral(" AND 1 = 0");
        parts << a.sql;
        args << a.args;
    }
    if (anyTake || anyTransfer) {
        BoundSql w{QStringLiteral("SELECT w.POPHappenDate AS OperationDatetime, CASE w.GoodsSign WHEN 1 THEN 'F' ELSE 'Q' END "
                                  "AS InOutType, -w.OperationNumber AS InOutNumber, w.WineMaterialID, d.IsInt, c.StorageUnitID, "
                                  "w.ToStorageUnitID, w.ConsignationDetailID, w.ConsignationID, w.DrawDetailID, w.MaterialInOutID, "
                                  "w.CabinetID, w.POPDealWithPersonID AS OperatorID, w.POPServeManID AS ServeManID, "
                                  "w.POPDetail AS Remark "
                                  "FROM BL_TBL_Draw_Detail w "
                                  "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = w.ConsignationDetailID "
                                  "JOIN BL_TBL_Consignation c ON c.ConsignationID = w.ConsignationID"),
                   {}};
        restrictTime(w, QStringLiteral("w.POPHappenDate"), f);
        restrictLines(w, f);
        if (!anyTake)
            w.sql += QStringLiteral(" AND w.GoodsSign = 4");
        else if (!anyTransfer)
            w.sql += QStringLiteral(" AND w.GoodsSign = 1");
        restrict(w, f.toUnit, QStringLiteral("w.ToStorageUnitID"));
        parts << w.sql;
        args << w.args;
    }
    return {QStringLiteral("(") + parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") e"), args};
}

ProcResult readRows(const QSqlDatabase &db, const BoundSql &q, const QString &procedure)
{
    try {
        QSqlQuery rows = exec(db, q.sql, q.args);
        ProcResult r;
        r.rows = readAll(rows);
        return r;
    } catch (const SqlFailure &f) {
        return databaseFailure(f, procedure);
    }
}

// A sum to the hundredth (SQLite sums NUMERIC values as binary floating point).
QString sum(const QString &expr, const QString &name)
{
    return QStringLiteral("ROUND(SUM(") + expr + QStringLiteral("), 2) AS ") + name;
}

} // namespace

KeyFilter KeyFilter::fromChoice(const QString &text, const QString &value)
{
    if (text.trimmed().isEmpty())
        return any();
    bool ok = false;
    const int key = value.trimmed().toInt(&ok);
    return ok ? of(key) : noMatch();
}

BoundSql ConsignationInOutStatement(const ConsignationInOutQuery &in)
{
    const QVariant begin = dateTimeParam(QDateTime(in.BeginTime, in.DayStart));
    const QVariant end = dateTimeParam(QDateTime(in.EndTime.addDays(1), in.DayStart));
    MovementFilter f;
    f.unit = in.StorageUnitID;
    f.goods = in.WineMaterialID;
    f.sort = in.MaterialSortID;

    // Read from what the lines hold now (each line keeps its balance as
    // OperationNumber + DrawNumber + StoreNumber, see the deposit schema),
    // so only the movements since the period began are read, never the
    // whole history. Per goods item, unit and kind (Kind 0 whole bottles, 1 part):
    // Closing = what the lines deposited before the end hold now, plus
    // their movements since the end; Opening = Closing - In + Out + Transfer.
    BoundSql lines{QStringLiteral("SELECT d.WineMaterialID, c.StorageUnitID, CASE WHEN d.IsInt = 0 THEN 0 ELSE 1 END AS Kind, "
                                  "SUM(d.OperationNumber + d.DrawNumber + d.StoreNumber) AS Closing, "
                                  "SUM(CASE WHEN c.HappenDate >= ? THEN d.OperationNumber ELSE 0 END) AS InQty, "
                                  "0 AS PopQty, 0 AS StoreQty, SUM(CASE WHEN c.HappenDate >= ? THEN 1 ELSE 0 END) AS Moved "
                                  "FROM BL_TBL_Consignation c "
                                  "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = c.ConsignationID "
                                  "WHERE c.HappenDate < ?"),
                   {begin, begin, end}};
    restrictLines(lines, f);
    lines.sql += QStringLiteral(" GROUP BY d.WineMaterialID, c.StorageUnitID, CASE WHEN d.IsInt = 0 THEN 0 ELSE 1 END");
    BoundSql moves{QStringLiteral("SELECT d.WineMaterialID, c.StorageUnitID, CASE WHEN d.IsInt = 0 THEN 0 ELSE 1 END, "
                                  "SUM(CASE WHEN w.POPHappenDate >= ? THEN w.OperationNumber ELSE 0 END), 0, "
                                  "SUM(CASE WHEN w.POPHappenDate < ? AND w.GoodsSign = 1 THEN w.OperationNumber ELSE 0 END), "
                                  "SUM(CASE WHEN w.POPHappenDate < ? AND w.GoodsSign = 4 THEN w.OperationNumber ELSE 0 END), "
                                  "SUM(CASE WHEN w.POPHappenDate < ? THEN 1 ELSE 0 END) "
                                  "FROM BL_TBL_Draw_Detail w "
                                  "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = w.ConsignationDetailID "
                                  "JOIN BL_TBL_Consignation c ON c.ConsignationID = w.ConsignationID "
                                  "WHERE w.POPHappenDate >= ? AND c.HappenDate < ?"),
                   {end, end, end, end, begin, end}};
    restrictLines(moves, f);
    moves.sql += QStringLiteral(" GROUP BY d.WineMaterialID, c.StorageUnitID, CASE WHEN d.IsInt = 0 THEN 0 ELSE 1 END");

    QStringList figures;
    const auto add = [&](const QString &name, const QString &value) {
        for (const int part : {0, 1})
            figures << sum(QStringLiteral("CASE WHEN x.Kind = %1 THEN %2 ELSE 0 END").arg(part).arg(value),
                           name + (part ? QStringLiteral("Dec") : QString()));
    };
    add(QStringLiteral("StarConsignNumber"), QStringLiteral("x.Closing - x.InQty + x.PopQty + x.StoreQty"));
    add(QStringLiteral("MiddleConsignNumber"), QStringLiteral("x.InQty"));
    add(QStringLiteral("MiddlePopNumber"), QStringLiteral("x.PopQty"));
    add(QStringLiteral("MiddleOutStorageNumber"), QStringLiteral("x.StoreQty"));
    add(QStringLiteral("NowConsignNumber"), QStringLiteral("x.Closing"));

    const QString unitColumns = in.ShowMaterialCollect
                                    ? kNullInt + QStringLiteral(" AS StorageUnitID, CAST(NULL AS VARCHAR(50)) AS StorageName")
                                    : QStringLiteral("x.StorageUnitID, u.StorageName");
    const QString unitGroup = in.ShowMaterialCollect ? QString() : QStringLiteral(", x.StorageUnitID, u.StorageName");
    BoundSql q{QStringLiteral("SELECT x.WineMaterialID, m.MaterName, m.MaterialUnit, m.MaterialSortID, s.MaterialSortName, ")
                   + unitColumns + QStringLiteral(", ") + figures.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
                   + lines.sql + QStringLiteral(" UNION ALL ") + moves.sql
                   + QStringLiteral(") x JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = x.WineMaterialID "
                                    "JOIN BL_TBL_Material_Sort s ON s.MaterialSortID = m.MaterialSortID "
                                    "LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = x.StorageUnitID "
                                    "GROUP BY x.WineMaterialID, m.MaterialCode, m.MaterName, m.MaterialUnit, m.MaterialSortID, "
                                    "s.MaterialSortName")
                   + unitGroup,
               lines.args + moves.args};
    if (in.ShowAllMaterial)
        q.sql += QStringLiteral(" HAVING SUM(x.Moved) > 0");
    q.sql += in.ShowMaterialCollect ? QStringLiteral(" ORDER BY m.MaterialCode")
                                    : QStringLiteral(" ORDER BY m.MaterialCode, CASE WHEN x.StorageUnitID IS NULL THEN 1 ELSE 0 END, "
                                                     "x.StorageUnitID");
    return q;
}

ProcResult BL_HV_GetConsignationInOut(const QSqlDatabase &db, const ConsignationInOutQuery &in)
{
    return readRows(db, ConsignationInOutStatement(in), QStringLiteral("BL_HV_GetConsignationInOut"));
}

ProcResult BL_HV_GetConsignCirculate(const QSqlDatabase &db, const ConsignCirculateQuery &in)
{
    MovementFilter f;
    f.from = in.BeginDate;
    // Both ends are whole seconds: the end second is included.
    f.to = in.EndDate.addSecs(1);
    f.unit = in.StorageID;
    f.toUnit = in.ToStorageID;
    f.goods = in.MaterialID;
    f.sort = in.MaterialSortID;
    f.isInt = in.IsInt;
    const QString type = in.InOutType.trimmed().toUpper();
    if (!type.isEmpty())
        f.types = QStringLiteral("AFQ").contains(type) && type.size() == 1 ? type : QStringLiteral("-");
    const BoundSql e = movements(f);
    const BoundSql q{
        QStringLiteral("SELECT m.MaterName, m.MaterialUnit, e.OperationDatetime, "
                       "CASE e.InOutType WHEN 'A' THEN '寄存入库' WHEN 'F' THEN '支取出库' ELSE '转入库' END AS TypeName, "
                       "doc.MaterialInOutVoucher, e.InOutNumber, u.StorageName, tu.StorageName AS ToStorageName, "
                       "c.ClientName, r.RoomName AS Roomname, dw.StaffName AS DealWithPersonName, "
                       "CASE WHEN e.InOutType = 'A' THEN NULL ELSE op.StaffName END AS ServeManName, "
                       "c.ConsignationVoucher AS consignationVoucher, d.DetailType, "
                       "CASE WHEN e.IsInt = 0 THEN '整数' ELSE '非整数' END AS IsIntType, "
                       "e.WineMaterialID, e.InOutType, e.IsInt, e.StorageUnitID FROM ")
            + e.sql
            + QStringLiteral(" JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = e.WineMaterialID "
                             "JOIN BL_TBL_Consignation c ON c.ConsignationID = e.ConsignationID "
                             "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = e.ConsignationDetailID "
                             "LEFT JOIN BL_TBL_MaterialInOut doc ON doc.MaterialInOutID = e.MaterialInOutID "
                             "LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = e.StorageUnitID "
                             "LEFT JOIN BL_TBL_StorageUnit tu ON tu.StorageUnitId = e.ToStorageUnitID "
                             "LEFT JOIN RAZ_TBL_ROOM r ON r.RoomID = c.RoomID "
                             "LEFT JOIN RAZ_TBL_STAFF dw ON dw.StaffID = c.DealWithPerson "
                             "LEFT JOIN RAZ_TBL_STAFF op ON op.StaffID = e.OperatorID "
                             "ORDER BY e.OperationDatetime, e.ConsignationDetailID, e.DrawDetailID"),
        e.args};
    return readRows(db, q, QStringLiteral("BL_HV_GetConsignCirculate"));
}

ProcResult BL_HV_ResidualCONSIGNATION(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end)
{
    const BoundSql q{
        QStringLiteral("SELECT c.ConsignationVoucher, c.ClientName, r.RoomName, dw.StaffName AS DealWithPerson, c.HappenDate, "
                       "sm.StaffName AS ServeManName, m.MaterName, m.MaterialUnit, d.OperationNumber AS CJOperationNumber, "
                       "d.EndDate, d.GoodsSign, u.StorageName, "
                       "ROUND(d.OperationNumber + d.DrawNumber + d.StoreNumber, 2) AS ResidualNum, "
                       "w.POPHappenDate, w.OperationNumber AS QJOperationNumber, "
                       "CASE w.GoodsSign WHEN 1 THEN '支取' WHEN 4 THEN '转入库' END AS GoodsSignName, "
                       "pd.StaffName AS POPDealWithPerson, ps.StaffName AS POPServeManName, tu.StorageName AS ToStorageName "
                       "FROM BL_TBL_Consignation c "
                       "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = c.ConsignationID "
                       "JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID "
                       "LEFT JOIN BL_TBL_Draw_Detail w ON w.ConsignationDetailID = d.ConsignationDetailID "
                       "LEFT JOIN RAZ_TBL_ROOM r ON r.RoomID = c.RoomID "
                       "LEFT JOIN RAZ_TBL_STAFF dw ON dw.StaffID = c.DealWithPerson "
                       "LEFT JOIN RAZ_TBL_STAFF sm ON sm.StaffID = c.ServeManID "
                       "LEFT JOIN RAZ_TBL_STAFF pd ON pd.StaffID = w.POPDealWithPersonID "
                       "LEFT JOIN RAZ_TBL_STAFF ps ON ps.StaffID = w.POPServeManID "
                       "LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = c.StorageUnitID "
                       "LEFT JOIN BL_TBL_StorageUnit tu ON tu.StorageUnitId = w.ToStorageUnitID "
                       "WHERE c.HappenDate >= ? AND c.HappenDate < ? "
                       "ORDER BY c.HappenDate, c.ConsignationVoucher, d.ConsignationDetailID, w.DrawDetailID"),
        {dateTimeParam(begin), dateTimeParam(end)}};
    ProcResult r = readRows(db, q, QStringLiteral("BL_HV_ResidualCONSIGNATION"));
    if (!r.ok())
        return r;
    QDateTime now;
    int alarmDays = 0;
    try {
        now = serverNow(db);
        bool ok = false;
        alarmDays = scalar(db, QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?"),
                           {QStringLiteral("Consignation_AlarmDate")})
                        .toString()
                        .trimmed()
                        .toInt(&ok);
        if (!ok)
            alarmDays = 0;
    } catch (const SqlFailure &f) {
        return databaseFailure(f, QStringLiteral("BL_HV_ResidualCONSIGNATION"));
    }
    for (QSqlRecord &row : r.rows) {
        const QDateTime endDate = toDateTime(row.value(QStringLiteral("EndDate")));
        const bool holding = row.value(QStringLiteral("ResidualNum")).toDouble() > 0.004;
        const bool expired = row.value(QStringLiteral("GoodsSign")).toInt() == 2 || (holding && endDate < now);
        const qint64 daysLeft = holding && !expired ? qMax<qint64>(0, now.date().daysTo(endDate.date())) : 0;
        const bool near = holding && !expired && daysLeft <= alarmDays;
        row.append(QSqlField(QStringLiteral("IfTimeOut"), QMetaType(QMetaType::QString)));
        row.setValue(QStringLiteral("IfTimeOut"), expired ? QStringLiteral("是") : QStringLiteral("否"));
        row.append(QSqlField(QStringLiteral("ResidualTime"), QMetaType(QMetaType::Int)));
        row.setValue(QStringLiteral("ResidualTime"), int(daysLeft));
        row.append(QSqlField(QStringLiteral("Flag"), QMetaType(QMetaType::Int)));
        row.setValue(QStringLiteral("Flag"), near ? 1 : 0);
    }
    return r;
}

ProcResult BL_HV_ConsignationTotal(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end,
                                   const KeyFilter &storageUnitId)
{
    MovementFilter f;
    f.from = begin;
    f.to = end;
    f.unit = storageUnitId;
    const BoundSql e = movements(f);
    const BoundSql q{QStringLiteral("SELECT e.WineMaterialID, m.MaterName, m.MaterialUnit, e.StorageUnitID, u.StorageName, ")
                         + sum(QStringLiteral("CASE WHEN e.InOutType = 'A' THEN e.InOutNumber ELSE 0 END"),
                               QStringLiteral("InNumber"))
                         + QStringLiteral(", ")
                         + sum(QStringLiteral("CASE WHEN e.InOutType = 'F' THEN -e.InOutNumber ELSE 0 END"),
                               QStringLiteral("OutNumber"))
                         + QStringLiteral(", ")
                         + sum(QStringLiteral("CASE WHEN e.InOutType = 'Q' THEN -e.InOutNumber ELSE 0 END"),
                               QStringLiteral("RKNumber"))
                         + QStringLiteral(", ") + sum(QStringLiteral("e.InOutNumber"), QStringLiteral("JCNumber"))
                         + QStringLiteral(" FROM ") + e.sql
                         + QStringLiteral(" JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = e.WineMaterialID "
                                          "LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = e.StorageUnitID "
                                          "GROUP BY e.WineMaterialID, m.MaterialCode, m.MaterName, m.MaterialUnit, "
                                          "e.StorageUnitID, u.StorageName ORDER BY m.MaterialCode, ")
                         + kUnitOrder,
                     e.args};
    return readRows(db, q, QStringLiteral("BL_HV_ConsignationTotal"));
}

ProcResult BL_HV_ConsignationDetail(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end,
                                    int wineMaterialId, const KeyFilter &storageUnitId)
{
    MovementFilter f;
    f.from = begin;
    f.to = end;
    f.unit = storageUnitId;
    f.goods = KeyFilter::of(wineMaterialId);
    const BoundSql e = movements(f);
    const BoundSql q{QStringLiteral("SELECT m.MaterName, e.InOutNumber AS OperationNumber, c.ConsignationVoucher, cb.CabinetName, "
                                    "op.StaffName AS OperatorName, sv.StaffName AS ServeManName, "
                                    "e.OperationDatetime AS HappenDate, "
                                    "CASE e.InOutType WHEN 'A' THEN '寄存' WHEN 'F' THEN '支取' ELSE '转入库' END AS OperateType, "
                                    "d.EndDate, e.Remark, u.StorageName, tu.StorageName AS ToStorageName FROM ")
                         + e.sql
                         + QStringLiteral(" JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = e.WineMaterialID "
                                          "JOIN BL_TBL_Consignation c ON c.ConsignationID = e.ConsignationID "
                                          "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = e.ConsignationDetailID "
                                          "LEFT JOIN BL_TBL_ConsignCabinet cb ON cb.CabinetID = e.CabinetID "
                                          "LEFT JOIN RAZ_TBL_STAFF op ON op.StaffID = e.OperatorID "
                                          "LEFT JOIN RAZ_TBL_STAFF sv ON sv.StaffID = e.ServeManID "
                                          "LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = e.StorageUnitID "
                                          "LEFT JOIN BL_TBL_StorageUnit tu ON tu.StorageUnitId = e.ToStorageUnitID "
                                          "ORDER BY e.OperationDatetime, e.ConsignationDetailID, e.DrawDetailID"),
                     e.args};
    return readRows(db, q, QStringLiteral("BL_HV_ConsignationDetail"));
}

} // namespace dc::db
