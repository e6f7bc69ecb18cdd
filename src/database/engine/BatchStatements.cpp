/*
 * Builds the SQL text for reading a large result batch by batch. Each batch wraps the source
 * statement as a subquery, keeps only the rows after the last one read (its sort value, then its
 * keys), orders them with nulls lowest and cuts them with a bound LIMIT. batchAfter merges several
 * sources with UNION ALL. BatchReadTransaction opens the read transaction with PostgreSQL planner
 * settings, and KeptTable writes the statements of a temporary copy of a result and its indexes.
 * Names are spliced into the text and asserted to be plain identifiers; values travel only as
 * bound arguments, appended in the order of their "?" marks.
 */
#include "database/engine/BatchStatements.h"

#include "database/engine/Dialect.h"

#include <QRegularExpression>

namespace dc::db {

bool IsPlainIdentifier(const QString &name)
{
    // Compiled once and shared by every call.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

namespace {

QString up(bool ascending)
{
    return ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
}

// Wrapping lets the conditions and ORDER BY name the source's output columns, whatever the
// source's own statement is.
BoundSql fromSource(const BoundSql &source)
{
    return {QStringLiteral("SELECT * FROM (") + source.sql + QStringLiteral(") batched"), source.args};
}

// The rows of one source after `after` in `order`, in one statement.
BoundSql sortedAfter(const BoundSql &source, const BatchOrder &order, const QVariantList &after, qint64 limit)
{
    Q_ASSERT(!order.keyFields.isEmpty());
    const bool sorted = !order.sortField.isEmpty();
    Q_ASSERT(!sorted || IsPlainIdentifier(order.sortField));

    BoundSql q = fromSource(source);
    if (!after.isEmpty()) {
        // `after` holds the sort value first (when sorted), then one value per key.
        Q_ASSERT(after.size() == order.keyFields.size() + (sorted ? 1 : 0));
        const QVariantList keyValues = sorted ? after.mid(1) : after;
        QVariantList keyArgs;
        const QString keys = keysAfterCondition(order, keyValues, keyArgs);
        if (!sorted) {
            q.sql += QStringLiteral(" WHERE ") + keys;
            q.args << keyArgs;
        } else {
            // Nulls come first going up and last going down.
            const QVariant &last = after.first();
            const bool ascending = order.order == Qt::AscendingOrder;
            const QString &s = order.sortField;
            // Going up, nulls come first, so after a null row come every non-null row and the null
            // rows with later keys. Going down, nulls come last, so only the null rows with later
            // keys follow.
            if (last.isNull()) {
                q.sql += ascending ? QStringLiteral(" WHERE (%1 IS NOT NULL OR (%1 IS NULL AND %2))").arg(s, keys)
                                   : QStringLiteral(" WHERE %1 IS NULL AND %2").arg(s, keys);
                q.args << keyArgs;
            } else {
                // Ascending, with after = (5, 17) and key id, this gives "(s > ? OR (s = ? AND id
                // >= ? AND (id) > (?)))" with arguments 5, 5, 17, 17. Going down, " OR s IS NULL"
                // is added because nulls follow every value.
                q.sql += QStringLiteral(" WHERE (%1 %2 ? OR (%1 = ? AND %3)%4)")
                             .arg(s, ascending ? QStringLiteral(">") : QStringLiteral("<"), keys,
                                  ascending ? QString() : QStringLiteral(" OR %1 IS NULL").arg(s));
                q.args << last << last << keyArgs;
            }
        }
    }
    // The limit is bound last, matching its mark at the end of the text.
    q.sql += batchOrderBy(order) + QStringLiteral(" LIMIT ?");
    q.args << limit;
    return q;
}

} // namespace

QString keyOrderTerms(const BatchOrder &order)
{
    QStringList terms;
    // The keys follow keyOrder, which is set apart from the sort field's direction.
    for (const QString &key : order.keyFields) {
        Q_ASSERT(IsPlainIdentifier(key));
        terms << key + up(order.keyOrder == Qt::AscendingOrder);
    }
    return terms.join(QStringLiteral(", "));
}

QString keysAfterCondition(const BatchOrder &order, const QVariantList &values, QVariantList &args)
{
    const QStringList &keys = order.keyFields;
    const QString marks = placeholders(keys.size());
    // The first value is bound twice: once for the one-key range, then with the others for the
    // tuple. Keys (a, b) with values (3, 9) give "a >= ? AND (a, b) > (?, ?)" with 3, 3, 9. Keys
    // and values must be non-empty and of the same size.
    args << values.first();
    args << values;
    const bool ascending = order.keyOrder == Qt::AscendingOrder;
    return QStringLiteral("%1 %2 ? AND (%3) %4 (%5)")
        .arg(keys.first(), ascending ? QStringLiteral(">=") : QStringLiteral("<="), keys.join(QStringLiteral(", ")),
             ascending ? QStringLiteral(">") : QStringLiteral("<"), marks);
}

QString batchOrderBy(const BatchOrder &order)
{
    QString terms;
    if (!order.sortField.isEmpty())
        terms = order.sortField
                + (order.order == Qt::AscendingOrder ? QStringLiteral(" ASC NULLS FIRST, ") : QStringLiteral(" DESC NULLS LAST, "));
    return QStringLiteral(" ORDER BY ") + terms + keyOrderTerms(order);
}

BoundSql batchAfter(const QList<BoundSql> &sources, const BatchOrder &order, const QVariantList &after, qint64 limit)
{
    QList<BoundSql> branches;
    for (const BoundSql &source : sources)
        branches << sortedAfter(source, order, after, limit);
    // A single source is returned without an extra level of wrapping.
    if (branches.size() == 1)
        return branches.first();
    // The first `limit` rows of the whole are among the first `limit` of each branch.
    BoundSql merged{QStringLiteral("SELECT * FROM ("), {}};
    // Each branch keeps its own ORDER BY and LIMIT inside its part subquery; arguments are
    // appended branch by branch, in text order.
    for (qsizetype i = 0; i < branches.size(); ++i) {
        merged.sql += (i == 0 ? QString() : QStringLiteral(" UNION ALL "))
                      + QStringLiteral("SELECT * FROM (%1) part%2").arg(branches.at(i).sql).arg(i);
        merged.args << branches.at(i).args;
    }
    // The merge is sorted and cut again. For example, two sources with a limit of 100 yield up to
    // 200 rows, of which the first 100 are kept.
    merged.sql += QStringLiteral(") merged") + batchOrderBy(order) + QStringLiteral(" LIMIT ?");
    merged.args << limit;
    return merged;
}

BoundSql everyRowIn(const BoundSql &source, const BatchOrder &order)
{
    BoundSql q = fromSource(source);
    q.sql += batchOrderBy(order);
    return q;
}

BoundSql batchTotals(const BoundSql &source, const QStringList &sumFields)
{
    // COUNT(*) is always the first column, followed by the sums in the order of sumFields.
    QString columns = QStringLiteral("COUNT(*)");
    for (const QString &field : sumFields) {
        Q_ASSERT(IsPlainIdentifier(field));
        columns += QStringLiteral(", SUM(%1)").arg(field);
    }
    return {QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM (") + source.sql + QStringLiteral(") batched"),
            source.args};
}

BatchReadTransaction::BatchReadTransaction(const QSqlDatabase &db, Plan plan, Span span)
{
    // On SQLite a single statement gets no transaction, so m_scope stays empty.
    const bool postgres = dialectOf(db) == Dialect::Postgres;
    if (!postgres && span == Span::OneStatement)
        return;
    // One message: the settings hold until the transaction ends, whatever ends it.
    QString begin = span == Span::WholeRead ? dialect(db).beginSnapshotRead() : QStringLiteral("BEGIN READ ONLY");
    // Planner settings are applied on PostgreSQL only. AlongKeys turns off workers alone;
    // SeekingSortField adds no hash joins; SummingPeriod adds no hash joins and no JIT;
    // WholeResult changes nothing.
    if (postgres && plan != Plan::WholeResult) {
        begin += QStringLiteral("; SET LOCAL max_parallel_workers_per_gather = 0");
        if (plan != Plan::AlongKeys)
            begin += QStringLiteral("; SET LOCAL enable_hashjoin = off");
        if (plan == Plan::SummingPeriod)
            begin += QStringLiteral("; SET LOCAL jit = off");
    }
    exec(db, begin);
    // The scope is made only after the BEGIN succeeds, so it ends the transaction that was really
    // opened.
    m_scope.emplace(db);
}

void BatchReadTransaction::commit()
{
    // Does nothing when no transaction was opened.
    if (m_scope)
        m_scope->commit();
}

// SQLite keeps each value as it comes in a column of no declared type.
QString KeptTable::columnType(const QSqlDatabase &db, int metaType)
{
    // Non-PostgreSQL connections get no declared type.
    if (dialectOf(db) != Dialect::Postgres)
        return {};
    switch (metaType) {
    case QMetaType::Bool:
        return QStringLiteral("BOOLEAN");
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
        return QStringLiteral("INTEGER");
    // An unsigned int can exceed INTEGER's range, so it goes to BIGINT with the 64-bit kinds.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("BIGINT");
    case QMetaType::Float:
    case QMetaType::Double:
        return QStringLiteral("NUMERIC"); // exact for NUMERIC fields, and wide enough for floating ones
    case QMetaType::QDate:
        return QStringLiteral("DATE");
    case QMetaType::QTime:
        return QStringLiteral("TIME");
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP");
    case QMetaType::QByteArray:
        return QStringLiteral("BYTEA");
    // Any other kind, strings included, is kept as TEXT.
    default:
        return QStringLiteral("TEXT");
    }
}

QString KeptTable::create(const QStringList &columns) const
{
    Q_ASSERT(IsPlainIdentifier(table));
    return QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", ")));
}

namespace {

// `sql` with its value marks "?" numbered "$1", "$2", ... as PostgreSQL
// writes them; marks inside quotes are text, not marks.
QString numberedMarks(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int mark = 0;
    for (const QChar c : sql) {
        // Inside a quote only the closing quote matters. A doubled quote closes and reopens the
        // quote, so its text stays text. For example, "a = ? AND b = '?'" becomes "a = $1 AND b =
        // '?'".
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++mark);
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

BoundSql KeptTable::copyAll(const QSqlDatabase &db, const BoundSql &source) const
{
    Q_ASSERT(IsPlainIdentifier(table));
    // On SQLite the rows go into the table that create() made, in one INSERT ... SELECT.
    if (dialectOf(db) != Dialect::Postgres)
        return {QStringLiteral("INSERT INTO %1 SELECT * FROM (").arg(table) + source.sql + QStringLiteral(") copied"), source.args};
    // The server finds each value's type from the statement itself; a "$"
    // of the statement's own would be taken for a mark.
    Q_ASSERT(!source.sql.contains(QLatin1Char('$')));
    // The server function receives the table name, the numbered statement and the statement's
    // values as a TEXT array, one mark per bound value. A source with two values gives ARRAY[?,
    // ?]::TEXT[] and the arguments table, statement, v1, v2.
    BoundSql copy{QStringLiteral("SELECT dc_keep_rows(?, ?, ARRAY[%1]::TEXT[])").arg(placeholders(source.args.size())),
                  {table, numberedMarks(source.sql)}};
    copy.args << source.args;
    return copy;
}

QString KeptTable::indexKeys(const BatchOrder &order) const
{
    // The index is named "<table>_keys" and covers the key columns in their listed order.
    return QStringLiteral("CREATE INDEX %1_keys ON %1 (%2)").arg(table, order.keyFields.join(QStringLiteral(", ")));
}

QString KeptTable::indexOrder(const QSqlDatabase &db, const BatchOrder &order) const
{
    Q_ASSERT(IsPlainIdentifier(order.sortField));
    // The terms of batchOrderBy, each a column of the index. SQLite takes
    // no NULLS in an index and sorts nulls as the lowest value, which is
    // where those terms put them.
    QString terms = batchOrderBy(order).mid(QStringLiteral(" ORDER BY ").size());
    if (dialectOf(db) != Dialect::Postgres)
        terms.remove(QStringLiteral(" NULLS FIRST")).remove(QStringLiteral(" NULLS LAST"));
    // The name holds the sort field and its direction, and IF NOT EXISTS makes each order's index
    // only once per table.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2_%3 ON %1 (%4)")
        .arg(table, order.sortField.toLower(), order.order == Qt::AscendingOrder ? QStringLiteral("up") : QStringLiteral("down"),
             terms);
}

BoundSql KeptTable::rows(const QStringList &fields) const
{
    return {QStringLiteral("SELECT %1 FROM %2").arg(fields.join(QStringLiteral(", ")), table), {}};
}

QString KeptTable::fields() const
{
    // LIMIT 0 returns the columns without reading any row.
    return QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table);
}

QString KeptTable::drop() const
{
    return QStringLiteral("DROP TABLE IF EXISTS %1").arg(table);
}

} // namespace dc::db
