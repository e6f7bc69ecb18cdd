#pragma once

#include "BenchSupport.h"

// The deposit search's big venue, shared by the benchmarks that read it:
// `lines` / 5 deposits over two years with `lines` lines and 2 x `lines`
// movements (take-outs and transfers), five cabinet areas, 200 goods and 50
// staff (one deposit in a hundred by a staff member no longer on the list), a
// remark on one movement in ten; the goods search shows 2.1 rows a line
// (1,050,000 rows for 500,000 lines).
namespace dc::bench {

// The name a venue of `lines` lines is kept under (DC_BENCH_KEEP).
inline QString searchVenueName(int lines)
{
    return QStringLiteral("dcbench_search_%1").arg(lines);
}

inline void generateSearchVenue(const QSqlDatabase &d, int lines)
{
    const db::SqlDialect dia = db::dialect(d);
    const bool pg = dia.dialect == db::Dialect::Postgres;
    const QString cat = pg ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    const QString staff = pg ? QStringLiteral("'S' || CAST(g % 50 AS VARCHAR)") : QStringLiteral("'S' || (g % 50)");
    const int deposits = lines / 5;
    beginGeneration(d);
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) VALUES (1, '吧台'), (2, '酒库')"));
    addCabinetsAndGoods(d, 500, 200);
    // Five areas of a hundred cabinets each, and fifty staff: a sort by a
    // name looked up by key meets groups of many rows, as at a venue.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('B区'), ('C区'), ('D区'), ('E区')"));
    db::exec(d, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET AreaID = 1 + (CabinetID - 1) / 100"));
    db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName) SELECT 'S' || %1, 'N' || %1, "
                               "'员工' || %1 FROM (%2) n")
                    .arg(pg ? QStringLiteral("CAST(g - 1 AS VARCHAR)") : QStringLiteral("(g - 1)"), numbers(d, 50)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName, ClientTelephone, "
                               "DealWithPerson, ServeManID, StorageUnitID, isqb) "
                               "SELECT 'B' || %1, %2, '客' || %1, '139' || %1, "
                               "CASE WHEN g % 100 = 0 THEN 'X1' ELSE %3 END, %4, 1 + g % 2, "
                               "CASE WHEN g % 3 = 0 THEN 1 ELSE 0 END FROM (%5) n")
                    .arg(cat, dia.addDays(dia.now(), QStringLiteral("-(g % 730)")), staff,
                         pg ? QStringLiteral("'S' || CAST(g % 37 AS VARCHAR)") : QStringLiteral("'S' || (g % 37)"),
                         numbers(d, deposits)));
    // Every line moved twice (a take-out, then a transfer); one in ten keeps
    // a bottle in deposit.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                               "OperationNumber, DrawNumber, StoreNumber, EndDate, GoodsSign) "
                               "SELECT 1 + (g - 1) / 5, 1 + g % 200, 1 + g % 500, CASE WHEN g % 10 = 0 THEN 3 ELSE 2 END, "
                               "-1, -1, %1, CASE WHEN g % 10 = 0 THEN 0 ELSE 4 END FROM (%2) n")
                    .arg(dia.addDays(dia.now(), QStringLiteral("30 - (((g - 1) / 5) % 730)")), numbers(d, lines)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, "
                               "CabinetID, OperationNumber, GoodsSign, POPHappenDate, POPDealWithPersonID, POPServeManID, "
                               "isqb, ToStorageUnitID, POPDetail) "
                               "SELECT 1 + ((g - 1) / 2) / 5, 1 + (g - 1) / 2, 1 + ((g - 1) / 2 + 1) % 200, "
                               "1 + ((g - 1) / 2 + 1) % 500, 1, CASE WHEN g % 2 = 1 THEN 1 ELSE 4 END, %1, %2, %2, g % 2, "
                               "CASE WHEN g % 2 = 0 THEN 2 END, CASE WHEN g % 10 = 0 THEN '客人自取' END FROM (%3) n")
                    .arg(dia.addDays(dia.now(), QStringLiteral("2 - ((((g - 1) / 2) / 5) % 730)")), staff,
                         numbers(d, 2 * lines)));
    endGeneration(d);
}


} // namespace dc::bench
