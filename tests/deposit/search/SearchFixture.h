/*
 * Fills a test database, on top of the venue fixture, with two storage units, one cabinet, two
 * goods and three deposits whose lines and movements the search tests filter on. The constructor
 * does all the work in order. Units and the cabinet come first, since every line and movement
 * refers to the cabinet id. Then come the goods, then each deposit followed by its lines and
 * movements, each helper returning the new row's id for the next step. Deposit and Movement carry
 * one row's values as C strings; a Deposit's empty card and staff texts and a zero unit id in
 * either are written as NULL.
 */
#pragma once

#include "database/engine/Sql.h"
#include "support/VenueFixture.h"

#include <QDateTime>

namespace dc::test {

// Three deposits with lines and movements for the search tests:
//   A%1   O'Brien, card C_01, staff S1/S2/S3, 2026-03-01 10:00, unit 1, local;
//         line of 干红, 2 in, one take-out by S1 (waiter S2) 2026-03-05 10:00, local
//   A9001 张三, card CX01, staff S2/S1, 2026-03-02 10:30:45, unit 2, online;
//         line of 啤酒_a, 3 in: a transfer to unit 2 by S1 (waiter S1)
//         2026-03-06 10:30:45 online, a take-out by S2 (waiter S2) 2026-03-06 10:00 local
//   A9002 李四, no card, staff S1, 2026-03-03 09:00, no unit, local; line of
//         干红, 2 in, expired, never moved
struct SearchFixture : VenueFixture {
    explicit SearchFixture(const QSqlDatabase &db) : VenueFixture(db)
    {
        // Units 1 and 2 are the ids that a deposit's unit and a movement's target unit refer to;
        // unit 2's name is what a transfer row shows as its target.
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) VALUES (1, '吧台'), (2, '酒库')"));
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID, CabinetState) VALUES ('A01', ?, 2)"),
                 {area});
        // The insert returns no id, so the cabinet is read back as the table's largest id; every
        // line and movement below is put in this cabinet.
        cabinet = db::scalar(d, QStringLiteral("SELECT MAX(CabinetID) FROM BL_TBL_ConsignCabinet")).toInt();
        const int red = goods(QStringLiteral("1001"), QStringLiteral("干红"));
        const int beer = goods(QStringLiteral("1002"), QStringLiteral("啤酒_a"));

        const int d1 = deposit({"A%1", "O'Brien", "13800001111", "C_01", "S1", "S2", "S3", "2026-03-01 10:00:00", 1, 0});
        // Line arguments are in, drawn, stored and state: here 2 in, drawn -1, stored 0, state 0,
        // the balance row the search lists beside the take-out below.
        const int l1 = line(d1, red, 2, -1, 0, 0);
        // Sign 1 is a take-out; it lists as a row of state 1 next to the line's state 0 balance
        // row, so this deposit gives two goods rows.
        movement(d1, l1, red, 1, {"S1", "S2", "2026-03-05 10:00:00", 0, 0});

        const int d2 = deposit({"A9001", "张三", "13900002222", "CX01", "S2", "S1", "", "2026-03-02 10:30:45", 2, 1});
        const int l2 = line(d2, beer, 3, -1, -1, 0);
        // Sign 4 with target unit 2 and source 1 is the online transfer; the take-out after it is
        // local, so staff and source filters can be tried on one movement against two.
        movement(d2, l2, beer, 4, {"S1", "S1", "2026-03-06 10:30:45", 1, 2});
        movement(d2, l2, beer, 1, {"S2", "S2", "2026-03-06 10:00:00", 0, 0});

        // Empty card, waiter and sales manager and unit 0 are stored as NULL, giving the null
        // cases for filters and sorts.
        const int d3 = deposit({"A9002", "李四", "13700003333", "", "S1", "", "", "2026-03-03 09:00:00", 0, 0});
        // State 2 sits on the line itself with no movement, so this deposit lists one goods row
        // only.
        line(d3, red, 2, 0, 0, 2);
    }

    struct Deposit {
        // Texts are UTF-8 and at must read yyyy-MM-dd HH:mm:ss; empty card, staff, serveMan and
        // salesManager become NULL, unit 0 becomes NULL, and source is written to isqb.
        const char *voucher, *name, *phone, *card, *staff, *serveMan, *salesManager, *at;
        int unit, source;
    };
    struct Movement {
        // Staff and waiter are read as Latin-1 and written even when empty; a toUnit of 0 is
        // written as NULL and source goes to isqb.
        const char *staff, *serveMan, *at;
        int source, toUnit;
    };

    // Set by the constructor to the cabinet's id; zero before that.
    int cabinet = 0;

private:
    // Parses to the second; text in another format yields an invalid QDateTime.
    static QDateTime moment(const char *at)
    {
        return QDateTime::fromString(QString::fromLatin1(at), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // Only the first character is tested, so text must not be a null pointer; an empty string
    // gives a null QVariant.
    static QVariant orNull(const char *text) { return *text ? QVariant(QString::fromUtf8(text)) : QVariant(); }

    int goods(const QString &code, const QString &name)
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialSortID) VALUES (?, ?, ?)"),
                 {code, name, sort});
        // Read back as the largest id, which is the row just inserted as long as ids grow with
        // each insert.
        return db::scalar(d, QStringLiteral("SELECT MAX(WineMaterialID) FROM BL_TBL_MaterialCode")).toInt();
    }

    int deposit(const Deposit &r)
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, ClientName, ClientTelephone, CardNum, "
                                "DealWithPerson, ServeManID, SellManagerID, HappenDate, StorageUnitID, isqb) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {QString::fromUtf8(r.voucher), QString::fromUtf8(r.name), QString::fromUtf8(r.phone), orNull(r.card),
                  orNull(r.staff), orNull(r.serveMan), orNull(r.salesManager),
                  db::dateTimeParam(moment(r.at)),
                  r.unit ? QVariant(r.unit) : QVariant(), r.source});
        return db::scalar(d, QStringLiteral("SELECT MAX(ConsignationID) FROM BL_TBL_Consignation")).toInt();
    }

    // Every line lies in the fixture's cabinet with the same fixed end date at midnight; state is
    // written to GoodsSign and the new line's id is returned.
    int line(int depositId, int goodsId, int in, int drawn, int stored, int state)
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                "OperationNumber, DrawNumber, StoreNumber, EndDate, GoodsSign) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {depositId, goodsId, cabinet, in, drawn, stored, db::dateTimeParam(QDateTime(QDate(2026, 4, 1), QTime())),
                  state});
        return db::scalar(d, QStringLiteral("SELECT MAX(ConsignationDetailID) FROM BL_TBL_Consignation_Detail")).toInt();
    }

    // Each movement moves one unit (OperationNumber 1) with its sign in GoodsSign; no id is
    // returned, since no step needs it.
    void movement(int depositId, int lineId, int goodsId, int sign, const Movement &m)
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, "
                                "CabinetID, OperationNumber, GoodsSign, POPHappenDate, POPDealWithPersonID, POPServeManID, "
                                "isqb, ToStorageUnitID) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"),
                 {depositId, lineId, goodsId, cabinet, sign,
                  db::dateTimeParam(moment(m.at)),
                  QString::fromLatin1(m.staff), QString::fromLatin1(m.serveMan), m.source,
                  m.toUnit ? QVariant(m.toUnit) : QVariant()});
    }
};

} // namespace dc::test
