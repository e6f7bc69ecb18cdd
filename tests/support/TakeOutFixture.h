/*
 * Makes take-out test data on top of the venue fixture. At construction it records one goods item
 * and storage unit 7. Its methods add cabinets, deposits and lines, and read back a line's balance
 * or goods sign or a cabinet's state. takeOut does what a window does on save: it clears and
 * refills one workstation's pending rows, then runs the take-out procedure on them. Deposit dates
 * and line end dates are relative to serverNow().
 */
#pragma once

#include "database/engine/Fixed2.h"
#include "database/deposit/takeout/ConsignationDraw.h"
#include "support/VenueFixture.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>

namespace dc::test {

// Deposits to take out of: one area, one goods item, cabinets, deposits and
// lines made on demand; end dates relative to the server's clock.
struct TakeOutFixture : VenueFixture {
    // Id of the single goods item that every line made by this fixture uses; set from
    // singleGoods() in the initializer.
    int material = 0;
    // The static takeOut has its own storage parameter, which defaults to 0 and does not read this
    // member.
    int storage = 7;

    explicit TakeOutFixture(const QSqlDatabase &db) : VenueFixture(db), material(singleGoods())
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) VALUES (?, '吧台')"),
                 {storage});
    }

    int cabinet(const QString &name)
    {
        // Every cabinet made here has CabinetState 2; its id is read back by name, so names should
        // be unique.
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID, CabinetState) VALUES (?, ?, 2)"),
                 {name, area});
        return db::scalar(d, QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabinetName = ?"), {name})
            .toInt();
    }

    int deposit(const QString &voucher, const QString &phone = QStringLiteral("13800000000"),
                const QString &card = {})
    {
        // Dated three days before the server's present time. An empty card passes an invalid
        // QVariant instead of the empty string.
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName, "
                                "ClientTelephone, CardNum) VALUES (?, ?, '张三', ?, ?)"),
                 {voucher, db::dateTimeParam(serverNow().addDays(-3)), phone, card.isEmpty() ? QVariant() : card});
        return db::scalar(d, QStringLiteral("SELECT ConsignationID FROM BL_TBL_Consignation WHERE ConsignationVoucher = ?"),
                          {voucher})
            .toInt();
    }

    // A line of `quantity` ending `endDays` days from now.
    int line(int depositId, int cabinetId, Fixed2 quantity, int endDays = 30, int sign = 0)
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                "OperationNumber, EndDate, GoodsSign) VALUES (?, ?, ?, CAST(? AS NUMERIC(10,2)), ?, ?)"),
                 {depositId, material, cabinetId, quantity.toParam(), db::dateTimeParam(serverNow().addDays(endDays)),
                  sign});
        // The highest detail id is taken as the line just inserted.
        return db::scalar(d, QStringLiteral("SELECT MAX(ConsignationDetailID) FROM BL_TBL_Consignation_Detail")).toInt();
    }

    Fixed2 balance(int lineId) const
    {
        // Read from the view BL_V_DrawInfo, so the result is whatever balance that view computes
        // for the line.
        return Fixed2::fromVariant(db::scalar(d,
                                              QStringLiteral("SELECT BalanceNumber FROM BL_V_DrawInfo "
                                                             "WHERE ConsignationDetailID = ?"),
                                              {lineId}));
    }

    int sign(int lineId) const
    {
        return db::scalar(d, QStringLiteral("SELECT GoodsSign FROM BL_TBL_Consignation_Detail WHERE ConsignationDetailID = ?"),
                          {lineId})
            .toInt();
    }

    int cabinetState(int cabinetId) const
    {
        return db::scalar(d, QStringLiteral("SELECT CabinetState FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?"),
                          {cabinetId})
            .toInt();
    }

    // The pending rows of `ip` and the event, as a window saves them.
    static db::ProcResult takeOut(const QSqlDatabase &db, const QString &ip, const QList<QPair<int, Fixed2>> &rows,
                                  int goodsSign = 1, int storage = 0)
    {
        // Clearing first stops pending rows left by an earlier call for the same ip from being
        // taken out again.
        db::exec(db, QStringLiteral("DELETE FROM BL_TBL_TempPOPConsignation WHERE IP = ?"), {ip});
        for (const auto &row : rows) {
            // Each row is a (line id, quantity) pair. The first refused row's result is returned,
            // and the take-out procedure is then not run.
            const db::ProcResult pending = db::BL_HV_TempPOPConsignation_Ins(db, row.first, row.second, ip);
            if (!pending.ok())
                return pending;
        }
        db::POPConsignationDraw in;
        in.OperatorIP = ip;
        in.POPDealWithPersonID = QStringLiteral("S1");
        in.POPServeManID = QStringLiteral("S2");
        in.GoodsSign = goodsSign;
        // goodsSign and storage go to the procedure unchanged; the defaults are a sign of 1 and
        // unit 0.
        in.ToStorageID = storage;
        return db::BL_HV_POPConsignation_Draw(db, in);
    }
};

inline Fixed2 qty(const char *text)
{
    // qty("1.5") parses Latin-1 decimal text into a Fixed2, which keeps lists of (line, quantity)
    // short.
    return Fixed2::parse(QString::fromLatin1(text));
}

} // namespace dc::test
