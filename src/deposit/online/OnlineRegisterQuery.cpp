/*
 * Builds the online order list query by hand. Each typed text adds a LIKE condition with its
 * wildcards escaped, each staff look-up with text adds an equality on its chosen id, and a checked
 * time range adds both bounds. Every condition pushes its argument right after adding its
 * placeholder, so they stay in step. The query for one order's lines is built here too.
 */
#include "deposit/online/OnlineRegisterQuery.h"

#include "database/Sql.h"

namespace dc::deposit {

namespace {

// "%text%" with the LIKE wildcards and the escape character of the text
// itself escaped; used with ESCAPE '\'.
QString containsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QVariant minuteParam(const QDateTime &dt)
{
    // Seconds and milliseconds are dropped: 10:15:42 is sent as 10:15:00, so an inclusive end
    // bound of that minute leaves out orders later in it.
    return db::dateTimeParam(QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute())));
}

} // namespace

BoundSql onlineOrdersQuery(const OnlineOrderFilter &f)
{
    BoundSql q{QStringLiteral("SELECT * FROM BL_V_WXConsignation WHERE operatorType = 0"), {}};
    const auto contains = [&q](const char *column, const QString &text) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return;
        q.sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(column));
        q.args << containsPattern(t);
    };
    const auto chosen = [&q](const char *column, const QString &text, const QString &id) {
        // The text decides, not the id: a look-up with text but no chosen id still adds the
        // condition, with an empty id.
        if (text.trimmed().isEmpty())
            return;
        q.sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(column));
        q.args << id;
    };
    contains("billno", f.voucher);
    contains("CardNum", f.customerId);
    contains("ClientName", f.clientName);
    chosen("operatorid", f.staffText, f.staffId);
    chosen("staffid", f.serveManText, f.serveManId);
    contains("mobile", f.phone);
    chosen("salerid", f.salesManagerText, f.salesManagerId);
    if (f.byTime) {
        q.sql += QStringLiteral(" AND orderdatetime >= ? AND orderdatetime <= ?");
        q.args << minuteParam(f.begin) << minuteParam(f.end);
    }
    q.sql += QStringLiteral(" ORDER BY onlinebillid");
    return q;
}

BoundSql onlineOrderLinesQuery(int onlineBillId)
{
    return {QStringLiteral("SELECT * FROM BL_V_WXConsignation_Detail WHERE operatorType = 0 AND onlinebillid = ?"),
            {onlineBillId}};
}

} // namespace dc::deposit
