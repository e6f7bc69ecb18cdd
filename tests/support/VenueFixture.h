#pragma once

#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QtMath>

namespace dc::test {

// What the deposit fixtures share: one cabinet area, one goods category,
// the server's clock, system parameters and counting.
struct VenueFixture {
    QSqlDatabase d;
    int area = 0;
    int sort = 0;

    explicit VenueFixture(const QSqlDatabase &db) : d(db)
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('A区')"));
        area = db::scalar(d, QStringLiteral("SELECT MAX(AreaID) FROM BL_TBL_CabinetArea")).toInt();
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Material_Sort (MaterialSortCode, MaterialSortName) VALUES ('01', '红酒')"));
        sort = db::scalar(d, QStringLiteral("SELECT MAX(MaterialSortID) FROM BL_TBL_Material_Sort")).toInt();
    }

    QDateTime serverNow() const
    {
        return db::serverNow(d);
    }

    // One goods item '1001' 干红 of the category.
    int singleGoods() const
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialSortID) "
                                   "VALUES ('1001', '干红', ?)"),
                 {sort});
        return db::scalar(d, QStringLiteral("SELECT WineMaterialID FROM BL_TBL_MaterialCode WHERE MaterialCode = '1001'"))
            .toInt();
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
