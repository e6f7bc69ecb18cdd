#pragma once

#include "database/Dialect.h"
#include "database/Sql.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::test {

// Goods, cabinets and members for registration tests: one area, one goods
// category, goods and cabinets made on demand.
struct DepositFixture {
    QSqlDatabase d;
    int area = 0;
    int sort = 0;

    explicit DepositFixture(const QSqlDatabase &db) : d(db)
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('A区')"));
        area = db::scalar(d, QStringLiteral("SELECT MAX(AreaID) FROM BL_TBL_CabinetArea")).toInt();
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Material_Sort (MaterialSortCode, MaterialSortName) VALUES ('01', '红酒')"));
        sort = db::scalar(d, QStringLiteral("SELECT MAX(MaterialSortID) FROM BL_TBL_Material_Sort")).toInt();
    }

    QDateTime serverNow() const
    {
        return db::toDateTime(db::scalar(d, QStringLiteral("SELECT ") + db::dialect(d).now()));
    }

    int goods(const QString &code, const QString &name, int keepDays = 0, const QString &spell = {})
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialSpellCode, MaterialBarCode, "
                                "MaterialSortID, Consigdays) VALUES (?, ?, ?, ?, ?, ?)"),
                 {code, name, spell, QStringLiteral("69") + code, sort, keepDays});
        return db::scalar(d, QStringLiteral("SELECT WineMaterialID FROM BL_TBL_MaterialCode WHERE MaterialCode = ?"), {code})
            .toInt();
    }

    int cabinet(const QString &name, int disabled = 0)
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID, CabineSign) VALUES (?, ?, ?)"),
                 {name, area, disabled});
        return db::scalar(d, QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabinetName = ?"), {name})
            .toInt();
    }

    int member(const QString &card, const QString &name, const QString &phone, int status = 0)
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum, RelationPhone, Status, "
                                "GradeID, AcceptMoneySign) VALUES (?, ?, ?, ?, ?, -1, 1)"),
                 {QStringLiteral("C") + card, name, card, phone, status});
        return db::scalar(d, QStringLiteral("SELECT MAX(MemberID) FROM RAZ_TBL_Customer")).toInt();
    }

    void guest(const QString &name, const QString &phone, int memberId = 0)
    {
        db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_Client (ClientName, sex, RelationPhone, MemberID) VALUES (?, '男', ?, ?)"),
                 {name, phone, memberId});
    }

    void setParameter(const QString &name, const QString &value)
    {
        db::exec(d, QStringLiteral("DELETE FROM BL_TBL_SystemParameter WHERE ParameterName = ?"), {name});
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue) VALUES (?, ?)"),
                 {name, value});
    }

    // A whole number from the first column (counts, ids, NUMERIC sums).
    int count(const QString &sql, const QVariantList &args = {}) const
    {
        return qRound(db::scalar(d, sql, args).toDouble());
    }
};

} // namespace dc::test
