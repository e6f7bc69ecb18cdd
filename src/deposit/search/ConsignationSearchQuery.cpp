#include "deposit/search/ConsignationSearchQuery.h"

#include "database/Sql.h"

namespace dc::deposit {

namespace {

QVariant minuteParam(const QDateTime &dt)
{
    return db::dateTimeParam(QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute())));
}

// Appends " AND <condition>" pieces with their bound values. Columns come
// only from the fixed names in this file.
class Conditions {
public:
    void contains(const char *column, const QString &text)
    {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return;
        add(QStringLiteral("%1 LIKE ?").arg(QLatin1String(column)) + db::kLikeEscape, db::likeContains(t));
    }

    void chosen(const char *column, const ChosenStaff &staff)
    {
        if (staff.text.trimmed().isEmpty())
            return;
        if (staff.id.isEmpty()) {
            m_sql += QStringLiteral(" AND 1 = 0");
            return;
        }
        add(QStringLiteral("%1 = ?").arg(QLatin1String(column)), staff.id);
    }

    void within(const char *column, const MinutePeriod &period)
    {
        if (!period.on)
            return;
        m_sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(column));
        m_args << minuteParam(period.from) << minuteParam(period.to);
    }

    void equals(const char *column, int value, int any)
    {
        if (value != any)
            add(QStringLiteral("%1 = ?").arg(QLatin1String(column)), value);
    }

    void equals(const char *column, const std::optional<int> &value)
    {
        if (value)
            add(QStringLiteral("%1 = ?").arg(QLatin1String(column)), *value);
    }

    bool isEmpty() const { return m_sql.isEmpty(); }
    const QString &sql() const { return m_sql; }
    const QVariantList &args() const { return m_args; }

private:
    void add(const QString &condition, const QVariant &value)
    {
        m_sql += QStringLiteral(" AND ") + condition;
        m_args << value;
    }

    QString m_sql;
    QVariantList m_args;
};

} // namespace

BoundSql voucherSearchQuery(const VoucherSearchFilter &f)
{
    Conditions c;
    c.contains("ConsignationVoucher", f.voucher);
    c.contains("CardNum", f.cardNum);
    c.contains("ClientName", f.clientName);
    c.chosen("DealWithPerson", f.staff);
    c.chosen("ServeManID", f.serveMan);
    c.chosen("SellManagerID", f.salesManager);
    c.contains("ClientTelephone", f.phone);
    c.within("HappenDate", f.depositTime);
    c.equals("StorageUnitID", f.storageUnit);
    c.equals("isqb", f.source, kAnySource);

    // One subquery for every movement condition: they hold for one movement.
    Conditions m;
    m.chosen("w.POPDealWithPersonID", f.popStaff);
    m.chosen("w.POPServeManID", f.popServeMan);
    m.within("w.POPHappenDate", f.popTime);
    m.equals("COALESCE(w.isqb, 0)", f.popSource, kAnySource);

    BoundSql q{QStringLiteral("SELECT * FROM BL_V_CabinetBill WHERE 1 = 1") + c.sql(), c.args()};
    if (!m.isEmpty()) {
        q.sql += QStringLiteral(" AND ConsignationID IN (SELECT w.ConsignationID FROM BL_TBL_Draw_Detail w WHERE 1 = 1")
                 + m.sql() + QLatin1Char(')');
        q.args += m.args();
    }
    q.sql += QStringLiteral(" ORDER BY ConsignationVoucher");
    return q;
}

BoundSql voucherLinesQuery(int consignationId)
{
    return {QStringLiteral("SELECT * FROM BL_V_DetailInfo WHERE ConsignationID = ? ORDER BY ConsignationDetailID"),
            {consignationId}};
}

BoundSql goodsSearchQuery(const GoodsSearchFilter &f)
{
    Conditions c;
    c.contains("WineMaterialName", f.goodsName);
    c.contains("ClientName", f.clientName);
    c.chosen("DealWithPerson", f.staff);
    c.chosen("ServeManID", f.serveMan);
    c.chosen("SellManagerID", f.salesManager);
    c.chosen("POPDealWithPersonID", f.popStaff);
    c.chosen("POPServeManID", f.popServeMan);
    c.equals("GoodsSign", f.state, kAnyState);
    c.within("HappenDate", f.depositTime);
    c.within("POPHappenDate", f.popTime);
    c.contains("ClientTelephone", f.phone);
    c.equals("StorageUnitID", f.storageUnit);
    c.equals("ToStorageUnitID", f.toStorageUnit);
    c.equals("isqb", f.source, kAnySource);
    c.equals("PopType", f.popSource, kAnySource);
    return {QStringLiteral("SELECT * FROM BL_V_DetailInfo WHERE 1 = 1") + c.sql() + QStringLiteral(" ORDER BY ConsignationVoucher"),
            c.args()};
}

} // namespace dc::deposit
