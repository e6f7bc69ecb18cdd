#pragma once

#include "database/deposit/stock/BatchToStock.h"
#include "database/deposit/registration/Registration.h"
#include "support/TakeOutFixture.h"

#include <QMap>
#include <QPair>

namespace dc::test {

// Deposits with stock: a second storage unit, workstations with and
// without a unit, deposits registered through the saving procedure, and the
// stock as its documents and as the deposits see it.
struct StockFixture : TakeOutFixture {
    int cellar = 8;
    static inline const QString kWithUnit = QStringLiteral("10.0.7.1");     // books into `storage`
    static inline const QString kWithoutUnit = QStringLiteral("10.0.7.2");  // books nothing

    explicit StockFixture(const QSqlDatabase &db) : TakeOutFixture(db)
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) VALUES (?, '酒窖')"), {cellar});
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MachineUse (MachineIP, StorageUnitID) VALUES (?, ?)"),
                 {kWithUnit, storage});
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MachineUse (MachineIP) VALUES (?)"), {kWithoutUnit});
    }

    // A deposit saved by the workstation `ip`, one line per quantity, all
    // in `cabinetId`. Its id, or 0 when refused.
    int registerDeposit(const QString &ip, const QString &voucher, int cabinetId, const QList<Fixed2> &quantities) const
    {
        return registerDepositOn(d, ip, voucher, cabinetId, quantities);
    }

    // The same on the connection `db` (a workstation's own, on its thread).
    int registerDepositOn(const QSqlDatabase &db, const QString &ip, const QString &voucher, int cabinetId,
                          const QList<Fixed2> &quantities) const
    {
        QList<db::PendingLine> lines;
        for (const Fixed2 q : quantities)
            lines << db::PendingLine{cabinetId, material, q, db::serverNow(db).addDays(30), {}, {}};
        if (!db::SavePendingLines(db, ip, lines).ok())
            return 0;
        db::ConsignationInput in;
        in.ip = ip;
        in.voucher = voucher;
        in.clientName = QStringLiteral("李四");
        in.dealWithPerson = QStringLiteral("S1");
        const db::ProcResult r = db::BL_HV_Consignation(db, in);
        return r.ok() ? r.outputs.value(QStringLiteral("ConsignationID")).toInt() : 0;
    }

    QList<int> linesOf(int depositId) const { return linesOf(d, depositId); }

    static QList<int> linesOf(const QSqlDatabase &db, int depositId)
    {
        QSqlQuery q = db::exec(db, QStringLiteral("SELECT ConsignationDetailID FROM BL_TBL_Consignation_Detail "
                                                 "WHERE ConsignationID = ? ORDER BY ConsignationDetailID"),
                               {depositId});
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    // Picks then transfers, as the batch window does.
    static db::ProcResult batch(const QSqlDatabase &db, const QString &ip, const QList<int> &deposits, int unit)
    {
        QString list;
        for (const int id : deposits)
            list += QString::number(id) + QLatin1Char(',');
        const db::ProcResult picked = db::BL_HV_BatchToStock_SaveToTemp(db, ip, db::PickAddVouchers, 0, list);
        if (!picked.ok())
            return picked;
        return db::BL_HV_BatchToStock(db, {ip, QStringLiteral("S1"), QStringLiteral("S2"), QString::number(unit), {}});
    }

    using Stock = QMap<QPair<int, int>, qint64>;  // (unit, goods) -> hundredths

    static Stock read(const QSqlDatabase &db, const QString &sql)
    {
        Stock s;
        QSqlQuery q = db::exec(db, sql);
        while (q.next()) {
            const qint64 h = Fixed2::fromVariant(q.value(2)).hundredths();
            if (h != 0)
                s[{q.value(0).toInt(), q.value(1).toInt()}] += h;
        }
        return s;
    }

    // Per unit and goods, as the documents say.
    Stock documentedStock() const
    {
        return read(d, QStringLiteral("SELECT StorageUnitID, WineMaterialID, SUM(InOutNumber) FROM BL_TBL_MaterialInOut_Detail "
                                      "GROUP BY StorageUnitID, WineMaterialID"));
    }

    // Per unit and goods, as the deposits say: what the booked deposits
    // kept there still hold plus what was transferred in.
    Stock depositedStock() const
    {
        Stock s = read(d, QStringLiteral("SELECT c.StorageUnitID, d.WineMaterialID, "
                                         "SUM(d.OperationNumber + d.DrawNumber + d.StoreNumber) "
                                         "FROM BL_TBL_Consignation_Detail d JOIN BL_TBL_Consignation c "
                                         "ON c.ConsignationID = d.ConsignationID WHERE c.MaterialInOutID IS NOT NULL "
                                         "AND d.GoodsSign IN (0, 2) "
                                         "GROUP BY c.StorageUnitID, d.WineMaterialID"));
        const Stock in = read(d, QStringLiteral("SELECT ToStorageUnitID, WineMaterialID, SUM(OperationNumber) "
                                                "FROM BL_TBL_Draw_Detail WHERE GoodsSign = 4 "
                                                "GROUP BY ToStorageUnitID, WineMaterialID"));
        for (auto it = in.begin(); it != in.end(); ++it)
            s[it.key()] += it.value();
        return s;
    }

    // Records that should have a document and have none: transfers, and
    // booked deposits without their own A document.
    int undocumented() const
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE GoodsSign = 4 AND MaterialInOutID IS NULL"))
            + count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation c WHERE c.MaterialInOutID IS NOT NULL AND NOT EXISTS "
                                   "(SELECT 1 FROM BL_TBL_MaterialInOut m WHERE m.MaterialInOutID = c.MaterialInOutID "
                                   "AND m.InOutType = 'A' AND m.ConsignationID = c.ConsignationID)"));
    }
};

} // namespace dc::test
