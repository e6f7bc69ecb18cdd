#pragma once

#include "database/deposit/stock/Stock.h"
#include "database/engine/Fixed2.h"
#include "support/VenueFixture.h"

#include <QDateTime>

namespace dc::test {

// Deposits, take-outs and transfers at fixed moments around the business
// days 2024-05-01 to 2024-05-03 (days begin at 08:00), in three storage
// units (7, 999 and none: not booked into stock) and two goods categories;
// a deposit in a unit is booked into it at its own moment:
//
//   deposit  moment               unit  lines
//   V1       2024-04-20 12:00:00  7     L1 干红 5 whole, L2 干红 0.5 part
//   V2       2024-05-01 07:59:59  7     L3 干红 2 whole
//   V3       2024-05-01 08:00:00  999   L4 干红 3 whole, L5 啤酒 1 whole
//   V4       2024-05-04 07:59:59  -     L6 干红 4 whole
//   V5       2024-05-04 08:00:00  7     L7 干红 6 whole
//
//   movement                      line  quantity
//   take-out 2024-04-25 12:00:00  L1    1
//   take-out 2024-05-02 10:00:00  L1    2
//   transfer 2024-05-03 23:00:00  L2    0.5 into unit 8
//   take-out 2024-05-04 07:59:59  L4    1
//   transfer 2024-05-04 08:00:00  L3    1 into unit 8
struct ReportFixture : VenueFixture {
    int wine = 0;       // 干红, category 红酒
    int beer = 0;       // 啤酒, category 啤酒
    int beerSort = 0;
    int cabinetId = 0;
    int line[8] = {};   // L1..L7

    static QDateTime at(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

    explicit ReportFixture(const QSqlDatabase &db) : VenueFixture(db)
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Material_Sort (MaterialSortCode, MaterialSortName) VALUES ('02', '啤酒')"));
        beerSort = db::scalar(d, QStringLiteral("SELECT MaterialSortID FROM BL_TBL_Material_Sort WHERE MaterialSortCode = '02'")).toInt();
        wine = goods(QStringLiteral("1001"), QStringLiteral("干红"), sort);
        beer = goods(QStringLiteral("2001"), QStringLiteral("啤酒"), beerSort);
        for (const auto &[id, name] : {std::pair{7, "吧台"}, std::pair{999, "九九九库"}, std::pair{8, "酒窖"}})
            db::exec(d, QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) VALUES (?, ?)"),
                     {id, QString::fromUtf8(name)});
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID, CabinetState) VALUES ('B01', ?, 2)"),
                 {area});
        cabinetId = db::scalar(d, QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabinetName = 'B01'")).toInt();

        const int v1 = deposit(QStringLiteral("V1"), at("2024-04-20 12:00:00"), 7);
        line[1] = addLine(v1, wine, Fixed2::fromWhole(5), 0);
        line[2] = addLine(v1, wine, Fixed2::fromHundredths(50), 1);
        line[3] = addLine(deposit(QStringLiteral("V2"), at("2024-05-01 07:59:59"), 7), wine, Fixed2::fromWhole(2), 0);
        const int v3 = deposit(QStringLiteral("V3"), at("2024-05-01 08:00:00"), 999);
        line[4] = addLine(v3, wine, Fixed2::fromWhole(3), 0);
        line[5] = addLine(v3, beer, Fixed2::fromWhole(1), 0);
        line[6] = addLine(deposit(QStringLiteral("V4"), at("2024-05-04 07:59:59"), 0), wine, Fixed2::fromWhole(4), 0);
        line[7] = addLine(deposit(QStringLiteral("V5"), at("2024-05-04 08:00:00"), 7), wine, Fixed2::fromWhole(6), 0);

        move(line[1], 1, Fixed2::fromWhole(1), at("2024-04-25 12:00:00"));
        move(line[1], 1, Fixed2::fromWhole(2), at("2024-05-02 10:00:00"));
        move(line[2], 4, Fixed2::fromHundredths(50), at("2024-05-03 23:00:00"), 8);
        move(line[4], 1, Fixed2::fromWhole(1), at("2024-05-04 07:59:59"));
        move(line[3], 4, Fixed2::fromWhole(1), at("2024-05-04 08:00:00"), 8);
    }

    int goods(const QString &code, const QString &name, int sortId) const
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialSortID, MaterialUnit) "
                                   "VALUES (?, ?, ?, '瓶')"),
                 {code, name, sortId});
        return db::scalar(d, QStringLiteral("SELECT WineMaterialID FROM BL_TBL_MaterialCode WHERE MaterialCode = ?"), {code}).toInt();
    }

    // A deposit at `moment` booked into `unit` from that moment (0: not
    // booked into stock).
    int deposit(const QString &voucher, const QDateTime &moment, int unit) const
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName) "
                                   "VALUES (?, ?, '张三')"),
                 {voucher, db::dateTimeParam(moment)});
        const int id = db::scalar(d, QStringLiteral("SELECT ConsignationID FROM BL_TBL_Consignation WHERE ConsignationVoucher = ?"),
                                  {voucher})
                           .toInt();
        if (unit)
            db::BookDepositInto(d, id, unit);
        return id;
    }

    int addLine(int depositId, int goodsId, Fixed2 quantity, int isInt, int endDays = 30, int sign = 0) const
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                "OperationNumber, EndDate, GoodsSign, IsInt, DetailType) "
                                "VALUES (?, ?, ?, CAST(? AS NUMERIC(10,2)), ?, ?, ?, ?)"),
                 {depositId, goodsId, cabinetId, quantity.toParam(), db::dateTimeParam(serverNow().addDays(endDays)), sign,
                  isInt, isInt ? QStringLiteral("非整瓶") : QStringLiteral("整瓶")});
        return db::scalar(d, QStringLiteral("SELECT MAX(ConsignationDetailID) FROM BL_TBL_Consignation_Detail")).toInt();
    }

    // A take-out (sign 1) or a transfer (4) of the line, kept in the line's
    // running sums as the take-out procedure keeps them.
    void move(int lineId, int sign, Fixed2 quantity, const QDateTime &moment, int toUnit = 0) const
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, CabinetID, "
                                "OperationNumber, GoodsSign, POPHappenDate, ToStorageUnitID) "
                                "SELECT ConsignationID, ConsignationDetailID, WineMaterialID, CabinetID, CAST(? AS NUMERIC(10,2)), "
                                "?, ?, ? FROM BL_TBL_Consignation_Detail WHERE ConsignationDetailID = ?"),
                 {quantity.toParam(), sign, db::dateTimeParam(moment),
                  toUnit ? QVariant(toUnit) : QVariant(QMetaType::fromType<int>()), lineId});
        db::exec(d,
                 sign == 1 ? QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET DrawNumber = DrawNumber - CAST(? AS NUMERIC(10,2)) "
                                            "WHERE ConsignationDetailID = ?")
                           : QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET StoreNumber = StoreNumber - CAST(? AS NUMERIC(10,2)) "
                                            "WHERE ConsignationDetailID = ?"),
                 {quantity.toParam(), lineId});
    }
};

// How many take-outs and transfers keep report keys (their line's kind, and
// the unit they count for at their own moment) that disagree with their
// line, deposit and stock document.
inline int staleReportKeys(const QSqlDatabase &d)
{
    return db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail w "
                                        "JOIN BL_TBL_Consignation_Detail l ON l.ConsignationDetailID = w.ConsignationDetailID "
                                        "JOIN BL_TBL_Consignation c ON c.ConsignationID = w.ConsignationID "
                                        "LEFT JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = c.MaterialInOutID "
                                        "WHERE w.IsInt <> l.IsInt OR COALESCE(w.CountedUnitID, -1) <> "
                                        "COALESCE(CASE WHEN a.OperationDatetime <= w.POPHappenDate THEN c.StorageUnitID END, -1)"))
        .toInt();
}

} // namespace dc::test
